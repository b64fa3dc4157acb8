object CopyRoad: TCopyRoad
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Save As'
  ClientHeight = 86
  ClientWidth = 270
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  object Label2: TResLabel
    Left = 8
    Top = 12
    Width = 100
    Height = 15
    Caption = '&New road name:'
    CaptionResourceID = 21074
    FocusControl = NewRoad
  end
  object NewRoad: TEdit
    Left = 118
    Top = 8
    Width = 144
    Height = 21
    TabOrder = 0
  end
  object ExistRoad: TComboBox
    Left = 118
    Top = 8
    Width = 144
    Height = 21
    Style = csDropDownList
    TabOrder = 3
    Visible = False
  end
  object OkBut: TResButton
    Left = 52
    Top = 50
    Width = 75
    Height = 25
    Caption = 'OK'
    CaptionResourceID = 21075
    Default = True
    TabOrder = 1
    OnClick = OkButClick
  end
  object CancelBut: TResButton
    Left = 142
    Top = 50
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 21076
    ModalResult = 2
    TabOrder = 2
  end
end
