object SelectLineForm: TSelectLineForm
  Left = 440
  Top = 220
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Select Line'
  ClientHeight = 150
  ClientWidth = 400
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object DirectionBox: TResGroupBox
    Left = 8
    Top = 6
    Width = 384
    Height = 100
    Caption = 'Line Indicating Direction'
    CaptionResourceID = 21005
    TabOrder = 0
    object EastingLabel: TResLabel
      Left = 80
      Top = 18
      Width = 80
      Height = 15
      Caption = '&Easting:'
      CaptionResourceID = 21820
    end
    object NorthingLabel: TResLabel
      Left = 232
      Top = 18
      Width = 80
      Height = 15
      Caption = '&Northing:'
      CaptionResourceID = 21821
    end
    object StartLabel: TResLabel
      Left = 12
      Top = 42
      Width = 60
      Height = 15
      Caption = '&Start:'
      CaptionResourceID = 20998
    end
    object EndLabel: TResLabel
      Left = 12
      Top = 70
      Width = 60
      Height = 15
      Caption = '&End:'
      CaptionResourceID = 20999
    end
    object StartEasting: TEastingEdit
      Left = 80
      Top = 38
      Width = 144
      Height = 23
      Enabled = False
      ReadOnly = True
      TabOrder = 0
      FFIGroup = 1
    end
    object StartNorthing: TNorthingEdit
      Left = 232
      Top = 38
      Width = 144
      Height = 23
      Enabled = False
      ReadOnly = True
      TabOrder = 1
      FFIGroup = 1
    end
    object EndEasting: TEastingEdit
      Left = 80
      Top = 66
      Width = 144
      Height = 23
      ReadOnly = True
      TabOrder = 2
      FFIAble = True
      FFIGroup = 2
    end
    object EndNorthing: TNorthingEdit
      Left = 232
      Top = 66
      Width = 144
      Height = 23
      ReadOnly = True
      TabOrder = 3
      FFIAble = True
      FFIGroup = 2
    end
    object LinePt1: TIntegerEdit
      Left = 0
      Top = 0
      Width = 10
      Height = 10
      Visible = False
      TabOrder = 4
      FFIAble = True
      FFIGroup = 1
      OnChange = LinePt1Change
    end
    object LinePt2: TIntegerEdit
      Left = 0
      Top = 0
      Width = 10
      Height = 10
      Visible = False
      TabOrder = 5
      FFIAble = True
      FFIGroup = 2
      OnChange = LinePt1Change
    end
  end
  object OKButton: TResButton
    Left = 228
    Top = 116
    Width = 78
    Height = 26
    Caption = 'OK'
    CaptionResourceID = 21000
    Default = True
    TabOrder = 1
    OnClick = OKButtonClick
  end
  object ResButton1: TResButton
    Left = 314
    Top = 116
    Width = 78
    Height = 26
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 21300
    TabOrder = 2
    OnClick = OKButtonClick
  end
end
