object InputBoxForm: TInputBoxForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Input'
  ClientHeight = 82
  ClientWidth = 305
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object Infolabel: TResLabel
    Left = 8
    Top = 8
    Width = 80
    Height = 15
    Caption = 'Enter the text:'
    CaptionResourceID = 21326
  end
  object AString: TTextEdit
    Left = 8
    Top = 26
    Width = 289
    Height = 21
    TabOrder = 0
  end
  object ButtonRow: TButtonRow
    Left = 0
    Top = 50
    Width = 305
    Height = 32
    Align = alBottom
    TabOrder = 1
    ButtonSpacing = 8
    GroupAlignment = gaCentre
    object OK: TResButton
      Left = 68
      Top = 4
      Width = 75
      Height = 25
      Caption = 'OK'
      CaptionResourceID = 21327
      Default = True
      ModalResult = 1
      TabOrder = 0
      OnClick = OKClick
    end
    object Cancel: TResButton
      Left = 162
      Top = 4
      Width = 75
      Height = 25
      Cancel = True
      Caption = 'Cancel'
      CaptionResourceID = 21328
      ModalResult = 2
      TabOrder = 1
    end
  end
end
