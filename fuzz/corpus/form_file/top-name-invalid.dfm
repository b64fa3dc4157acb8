object F.G: TForm
end
