object InsertIPForm: TInsertIPForm
  Left = 420
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Insert PI'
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
    Caption = 'PI position'
    CaptionResourceID = 21819
    TabOrder = 0
    object EastingLabel: TResLabel
      Left = 12
      Top = 24
      Width = 70
      Height = 15
      Caption = '&Easting:'
      CaptionResourceID = 21820
      FocusControl = Easting
    end
    object NorthingLabel: TResLabel
      Left = 12
      Top = 52
      Width = 70
      Height = 15
      Caption = '&Northing:'
      CaptionResourceID = 21821
      FocusControl = Northing
    end
    object Easting: TEastingEdit
      Left = 100
      Top = 20
      Width = 172
      Height = 23
      TabOrder = 0
      FFIAble = True
      FFIGroup = 1
    end
    object Northing: TNorthingEdit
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
    Caption = '&After current PI'
    CaptionResourceID = 21824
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
