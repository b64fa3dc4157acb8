object F: TForm
  Caption = 'x'#300
  object B: TButton
    Left = $zz
  end
end
