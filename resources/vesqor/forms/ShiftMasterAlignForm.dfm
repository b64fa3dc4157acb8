object ShiftMasterAlignForm: TShiftMasterAlignForm
  Left = 420
  Top = 180
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Edit PIs'
  ClientHeight = 336
  ClientWidth = 424
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object EditByBox: TResGroupBox
    Left = 8
    Top = 6
    Width = 140
    Height = 72
    Caption = 'Edit By'
    CaptionResourceID = 21100
    TabOrder = 0
    object DeltaButton: TResRadioButton
      Left = 12
      Top = 20
      Width = 110
      Height = 19
      Caption = '&Delta'
      CaptionResourceID = 21101
      Checked = True
      TabOrder = 0
      OnClick = DeltaButtonClick
    end
    object PositionButton: TResRadioButton
      Left = 12
      Top = 44
      Width = 110
      Height = 19
      Caption = '&Position'
      CaptionResourceID = 21102
      TabOrder = 1
      OnClick = PositionButtonClick
    end
  end
  object EastLabel: TResLabel
    Left = 160
    Top = 16
    Width = 80
    Height = 15
    Caption = 'Delta &east:'
    CaptionResourceID = 21096
    FocusControl = EastDelta
  end
  object NorthLabel: TResLabel
    Left = 160
    Top = 48
    Width = 80
    Height = 15
    Caption = 'Delta &north:'
    CaptionResourceID = 21097
    FocusControl = NorthDelta
  end
  object EastDelta: TDistanceEdit
    Left = 264
    Top = 12
    Width = 152
    Height = 23
    TabOrder = 1
    FFIAble = True
    FFIGroup = 1
    OnChange = EastDeltaChange
  end
  object NorthDelta: TDistanceEdit
    Left = 264
    Top = 44
    Width = 152
    Height = 23
    TabOrder = 2
    FFIAble = True
    FFIGroup = 1
    OnChange = NorthDeltaChange
  end
  object ShiftGrid: TPellamGrid
    Left = 8
    Top = 86
    Width = 408
    Height = 206
    ColCount = 3
    RowCount = 2
    DefaultColWidth = 130
    DefaultRowHeight = 20
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goRowSelect]
    TabOrder = 3
    OnClick = ShiftGridClick
    OnSelectCell = ShiftGridSelectCell
  end
  object OkBut: TResButton
    Left = 252
    Top = 302
    Width = 78
    Height = 26
    Caption = '&Apply'
    CaptionResourceID = 21098
    TabOrder = 4
    OnClick = OkButClick
  end
  object CancelBut: TResButton
    Left = 338
    Top = 302
    Width = 78
    Height = 26
    Cancel = True
    Caption = 'Close'
    CaptionResourceID = 21099
    TabOrder = 5
    OnClick = CancelButClick
  end
end
