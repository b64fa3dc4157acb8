object ShiftVertAlignForm: TShiftVertAlignForm
  Left = 420
  Top = 180
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Edit VPIs'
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
  object HeightLabel: TResLabel
    Left = 160
    Top = 16
    Width = 100
    Height = 15
    Caption = 'Delta &elevation:'
    CaptionResourceID = 62206
    FocusControl = HeightDelta
  end
  object HeightDelta: TDistanceEdit
    Left = 264
    Top = 12
    Width = 152
    Height = 23
    TabOrder = 1
    FFIAble = True
    FFIGroup = 1
    OnChange = HeightDeltaChange
  end
  object ShiftVertGrid: TPellamGrid
    Left = 8
    Top = 86
    Width = 408
    Height = 206
    ColCount = 3
    RowCount = 2
    DefaultColWidth = 130
    DefaultRowHeight = 20
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goRowSelect]
    TabOrder = 2
    OnClick = ShiftVertGridClick
    OnSelectCell = ShiftVertGridSelectCell
  end
  object ShiftBut: TResButton
    Left = 252
    Top = 302
    Width = 78
    Height = 26
    Caption = '&Apply'
    CaptionResourceID = 21098
    TabOrder = 3
    OnClick = ShiftButClick
  end
  object CancelBut: TResButton
    Left = 338
    Top = 302
    Width = 78
    Height = 26
    Cancel = True
    Caption = 'Close'
    CaptionResourceID = 21099
    TabOrder = 4
    OnClick = CancelButClick
  end
end
