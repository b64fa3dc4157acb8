object ImportRoadForm: TImportRoadForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Import Road'
  ClientHeight = 86
  ClientWidth = 290
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  object RoadNameLabel: TResLabel
    Left = 8
    Top = 12
    Width = 90
    Height = 15
    Caption = '&Road name:'
    CaptionResourceID = 21013
    FocusControl = RoadNameBox
  end
  object RoadNameBox: TComboBox
    Left = 104
    Top = 8
    Width = 178
    Height = 21
    Style = csDropDownList
    Sorted = True
    TabOrder = 0
  end
  object OkBut: TResButton
    Left = 62
    Top = 50
    Width = 75
    Height = 25
    Caption = 'OK'
    CaptionResourceID = 21014
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object CancelBut: TResButton
    Left = 152
    Top = 50
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 21015
    ModalResult = 2
    TabOrder = 2
  end
end
