object Stationdetailsform: TStationdetailsform
  Left = 420
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Calculate'
  ClientHeight = 262
  ClientWidth = 320
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object CoordinateBut: TResRadioButton
    Left = 12
    Top = 8
    Width = 296
    Height = 19
    Caption = 'Calculate &Coordinate'
    CaptionResourceID = 62208
    Checked = True
    TabOrder = 0
    OnClick = ModeClick
  end
  object StationOffsetBut: TResRadioButton
    Left = 12
    Top = 30
    Width = 296
    Height = 19
    Caption = 'Calculate S&tation and Offset'
    CaptionResourceID = 62209
    TabOrder = 1
    OnClick = ModeClick
  end
  object StationLabel: TResLabel
    Left = 12
    Top = 62
    Width = 90
    Height = 15
    Caption = 'Station:'
    CaptionResourceID = 20049
    FocusControl = FindStation
  end
  object FindStation: TChainageEdit
    Left = 120
    Top = 58
    Width = 188
    Height = 23
    TabOrder = 2
    FFIAble = True
    FFIGroup = 2
    OnEnter = StationGroupEnter
  end
  object OffsetLabel: TResLabel
    Left = 12
    Top = 90
    Width = 90
    Height = 15
    Caption = 'Offset:'
    CaptionResourceID = 62210
    FocusControl = FindOffset
  end
  object FindOffset: TDistanceEdit
    Left = 120
    Top = 86
    Width = 188
    Height = 23
    TabOrder = 3
    FFIAble = True
    FFIGroup = 2
    OnEnter = StationGroupEnter
  end
  object EastingLabel: TResLabel
    Left = 12
    Top = 124
    Width = 90
    Height = 15
    Caption = '&Easting:'
    CaptionResourceID = 21820
    FocusControl = Easting
  end
  object Easting: TEastingEdit
    Left = 120
    Top = 120
    Width = 188
    Height = 23
    TabOrder = 4
    FFIAble = True
    FFIGroup = 1
    OnEnter = CoordinateGroupEnter
  end
  object NorthingLabel: TResLabel
    Left = 12
    Top = 152
    Width = 90
    Height = 15
    Caption = '&Northing:'
    CaptionResourceID = 21821
    FocusControl = Northing
  end
  object Northing: TNorthingEdit
    Left = 120
    Top = 148
    Width = 188
    Height = 23
    TabOrder = 5
    FFIAble = True
    FFIGroup = 1
    OnEnter = CoordinateGroupEnter
  end
  object ElevationLabel: TResLabel
    Left = 12
    Top = 186
    Width = 90
    Height = 15
    Caption = 'Elevation'
    CaptionResourceID = 20050
    FocusControl = Elevation
  end
  object Elevation: THeightEdit
    Left = 120
    Top = 182
    Width = 188
    Height = 23
    Enabled = False
    TabOrder = 6
  end
  object OKBut: TResButton
    Left = 142
    Top = 226
    Width = 80
    Height = 26
    Caption = 'Calculate'
    CaptionResourceID = 62211
    Default = True
    TabOrder = 7
    OnClick = OKButClick
  end
  object CloseBut: TResButton
    Left = 228
    Top = 226
    Width = 80
    Height = 26
    Cancel = True
    Caption = 'Close'
    CaptionResourceID = 21823
    TabOrder = 8
    OnClick = CloseButClick
  end
end
