object ApplySuperForm: TApplySuperForm
  Left = 360
  Top = 140
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Superelevation'
  ClientHeight = 470
  ClientWidth = 640
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object IPLabel: TResLabel
    Left = 8
    Top = 12
    Width = 40
    Height = 15
    Caption = '&PI:'
    FocusControl = IP
  end
  object IP: TEdit
    Left = 52
    Top = 8
    Width = 50
    Height = 21
    TabOrder = 0
    OnExit = IPExit
  end
  object IPBar: TTrackBar
    Left = 110
    Top = 6
    Width = 200
    Height = 26
    TabOrder = 1
    OnChange = IPBarChange
  end
  object CurveLabel: TResLabel
    Left = 8
    Top = 42
    Width = 80
    Height = 15
    Caption = 'Curve type:'
  end
  object Curve: TEdit
    Left = 96
    Top = 38
    Width = 214
    Height = 21
    ReadOnly = True
    TabOrder = 2
  end
  object PivotLabel: TResLabel
    Left = 8
    Top = 72
    Width = 80
    Height = 15
    Caption = 'Pi&vot:'
    FocusControl = Pivot
  end
  object Pivot: TComboBox
    Left = 96
    Top = 68
    Width = 214
    Height = 21
    Style = csDropDownList
    TabOrder = 3
    OnChange = PivotChange
  end
  object Markers: TCheckBox
    Left = 8
    Top = 100
    Width = 120
    Height = 19
    Caption = '&Markers'
    TabOrder = 4
    OnClick = MarkersClick
  end
  object AutoInsert: TCheckBox
    Left = 140
    Top = 100
    Width = 170
    Height = 19
    Caption = 'A&uto  Insert'
    TabOrder = 5
    OnClick = AutoInsertClick
  end
  object MaxSuperLabel: TResLabel
    Left = 330
    Top = 12
    Width = 170
    Height = 15
    Caption = 'Ma&ximum superelevation:'
    FocusControl = MaxSuper
  end
  object MaxSuper: TEdit
    Left = 510
    Top = 8
    Width = 60
    Height = 21
    TabOrder = 6
  end
  object CrossfallLabel: TResLabel
    Left = 330
    Top = 40
    Width = 170
    Height = 15
    Caption = 'Un&supered  crossfall:'
    FocusControl = UnsuperedCrossfall
  end
  object UnsuperedCrossfall: TEdit
    Left = 510
    Top = 36
    Width = 60
    Height = 21
    TabOrder = 7
  end
  object InLabel: TResLabel
    Left = 510
    Top = 62
    Width = 60
    Height = 15
    Caption = 'In'
  end
  object OutLabel: TResLabel
    Left = 576
    Top = 62
    Width = 60
    Height = 15
    Caption = 'Out'
  end
  object PercentLabel: TResLabel
    Left = 330
    Top = 82
    Width = 170
    Height = 15
    Caption = 'Ru&noff % in curve:'
    FocusControl = RunoffPercentIn
  end
  object RunoffPercentIn: TEdit
    Left = 510
    Top = 78
    Width = 60
    Height = 21
    TabOrder = 8
  end
  object RunoffPercentOut: TEdit
    Left = 576
    Top = 78
    Width = 60
    Height = 21
    TabOrder = 9
  end
  object LengthLabel: TResLabel
    Left = 330
    Top = 108
    Width = 170
    Height = 15
    Caption = 'Runoff &length:'
    FocusControl = RunoffLengthIn
  end
  object RunoffLengthIn: TEdit
    Left = 510
    Top = 104
    Width = 60
    Height = 21
    TabOrder = 10
  end
  object RunoffLengthOut: TEdit
    Left = 576
    Top = 104
    Width = 60
    Height = 21
    TabOrder = 11
  end
  object StationLabel: TResLabel
    Left = 8
    Top = 140
    Width = 80
    Height = 15
    Caption = 'Station'
  end
  object SuperLabel: TResLabel
    Left = 96
    Top = 134
    Width = 160
    Height = 15
    Caption = 'Superelevation'
  end
  object WideningLabel: TResLabel
    Left = 256
    Top = 134
    Width = 160
    Height = 15
    Caption = 'Widening'
  end
  object LeftLabel1: TResLabel
    Left = 96
    Top = 150
    Width = 80
    Height = 15
    Caption = 'Left'
  end
  object RightLabel1: TResLabel
    Left = 176
    Top = 150
    Width = 80
    Height = 15
    Caption = 'Right'
  end
  object LeftLabel2: TResLabel
    Left = 256
    Top = 150
    Width = 80
    Height = 15
    Caption = 'Left'
  end
  object RightLabel2: TResLabel
    Left = 336
    Top = 150
    Width = 80
    Height = 15
    Caption = 'Right'
  end
  object PivotColLabel: TResLabel
    Left = 416
    Top = 150
    Width = 100
    Height = 15
    Caption = 'Pivot'
  end
  object OffsetLabel: TResLabel
    Left = 524
    Top = 150
    Width = 80
    Height = 15
    Caption = 'Offset'
  end
  object SuperGrid: TPellamGrid
    Left = 8
    Top = 168
    Width = 530
    Height = 290
    ColCount = 7
    FixedCols = 0
    FixedRows = 0
    RowCount = 1
    DefaultColWidth = 73
    DefaultRowHeight = 20
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs, goRowMoving, goAlwaysShowEditor]
    TabOrder = 12
    OnExit = SuperGridExit
    OnSelectCell = SuperGridSelectCell
  end
  object PivotBox: TPellamComboBox
    Left = 0
    Top = 0
    Width = 100
    Height = 21
    Style = csDropDownList
    TabOrder = 13
    Visible = False
    OnChange = PivotBoxChange
  end
  object InsBut: TResButton
    Left = 552
    Top = 168
    Width = 80
    Height = 25
    Caption = '&Insert'
    TabOrder = 14
    OnClick = InsButClick
  end
  object DelBut: TResButton
    Left = 552
    Top = 202
    Width = 80
    Height = 25
    Caption = '&Delete'
    TabOrder = 15
    OnClick = DelButClick
  end
  object ApplyButton: TResButton
    Left = 552
    Top = 236
    Width = 80
    Height = 25
    Caption = '&Apply'
    TabOrder = 16
    OnClick = ApplyButtonClick
  end
  object ReportBut: TResButton
    Left = 552
    Top = 270
    Width = 80
    Height = 25
    Caption = '&Report'
    TabOrder = 17
    OnClick = ReportButClick
  end
  object ClearSuper: TResButton
    Left = 552
    Top = 304
    Width = 80
    Height = 25
    Caption = '&Clear All'
    TabOrder = 18
    OnClick = ClearSuperClick
  end
  object ClearPIBut: TResButton
    Left = 552
    Top = 338
    Width = 80
    Height = 25
    Caption = 'C&lear PI'
    TabOrder = 19
    OnClick = ClearPIButClick
  end
  object CloseButton: TResButton
    Left = 552
    Top = 372
    Width = 80
    Height = 25
    Caption = 'Close'
    TabOrder = 20
    OnClick = CloseButtonClick
    Cancel = True
  end
end
