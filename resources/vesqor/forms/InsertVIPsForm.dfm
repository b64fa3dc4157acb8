object InsertVIPsForm: TInsertVIPsForm
  Left = 420
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Insert VPI'
  ClientHeight = 150
  ClientWidth = 300
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object PositionBox: TResGroupBox
    Left = 8
    Top = 6
    Width = 284
    Height = 80
    Caption = 'VPI position'
    CaptionResourceID = 62201
    TabOrder = 0
    object ChainageLabel: TResLabel
      Left = 12
      Top = 24
      Width = 70
      Height = 15
      Caption = '&Station:'
      CaptionResourceID = 62202
      FocusControl = Chainage
    end
    object HeightLabel: TResLabel
      Left = 12
      Top = 52
      Width = 70
      Height = 15
      Caption = '&Elevation:'
      CaptionResourceID = 62203
      FocusControl = Height
    end
    object Chainage: TChainageEdit
      Left = 100
      Top = 20
      Width = 172
      Height = 23
      TabOrder = 0
      FFIAble = True
      FFIGroup = 1
    end
    object Height: THeightEdit
      Left = 100
      Top = 48
      Width = 172
      Height = 23
      TabOrder = 1
      FFIAble = True
      FFIGroup = 1
    end
  end
  object IPPos: TResCheckBox
    Left = 12
    Top = 92
    Width = 200
    Height = 19
    Caption = '&After current VPI'
    CaptionResourceID = 62204
    Checked = True
    TabOrder = 1
    OnClick = IPPosClick
  end
  object InsBut: TResButton
    Left = 128
    Top = 118
    Width = 78
    Height = 26
    Caption = 'Apply'
    CaptionResourceID = 21822
    Default = True
    TabOrder = 2
    OnClick = InsButClick
  end
  object CloseBut: TResButton
    Left = 214
    Top = 118
    Width = 78
    Height = 26
    Cancel = True
    Caption = 'Close'
    CaptionResourceID = 21823
    TabOrder = 3
    OnClick = CloseButClick
  end
end
