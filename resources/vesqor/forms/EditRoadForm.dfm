object EditRoadForm: TEditRoadForm
  Left = 380
  Top = 140
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Horizontal'
  ClientHeight = 398
  ClientWidth = 670
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object AlignmentsPages: TPageControl
    Left = 8
    Top = 6
    Width = 568
    Height = 384
    ActivePage = MasterAlignment
    TabOrder = 0
    OnChange = AlignmentsPagesChange
        object MasterAlignment: TResTabSheet
          Caption = 'Master'
          CaptionResourceID = 20854
          object AlignNameLabel: TResLabel
            Left = 8
            Top = 10
            Width = 150
            Height = 15
            Caption = 'Alignment &Name:'
            CaptionResourceID = 20892
            FocusControl = AlignName
          end
          object AlignName: TTextEdit
            Left = 170
            Top = 6
            Width = 180
            Height = 23
            TabOrder = 0
            OnChange = AlignNameChange
          end
          object EditAlignPages: TPageControl
            Left = 4
            Top = 34
            Width = 552
            Height = 312
            ActivePage = IPPage
            TabOrder = 1
            OnChange = EditAlignPagesChange
            OnChanging = EditAlignPagesChanging
            object IPPage: TResTabSheet
              Caption = 'PI'
              CaptionResourceID = 20855
              object IPLabel: TResLabel
                Left = 8
                Top = 12
                Width = 150
                Height = 15
                Caption = '&PI:'
                CaptionResourceID = 20862
                FocusControl = IPNo
              end
              object IPNo: TIntegerEdit
                Left = 170
                Top = 8
                Width = 60
                Height = 23
                TabOrder = 0
                FFIAble = True
                OnExit = IPNoExit
              end
              object IPSelector: TTrackBar
                Left = 240
                Top = 6
                Width = 210
                Height = 28
                Max = 0
                TabOrder = 1
                OnChange = IPSelectorChange
              end
              object CurveTypeLabel: TResLabel
                Left = 8
                Top = 44
                Width = 150
                Height = 15
                Caption = 'Cur&ve type:'
                CaptionResourceID = 20859
                FocusControl = CurveType
              end
              object CurveType: TComboBox
                Left = 170
                Top = 40
                Width = 180
                Height = 23
                Style = csDropDownList
                TabOrder = 2
                OnChange = CurveTypeChange
              end
              object RadiusLabel: TResLabel
                Left = 8
                Top = 76
                Width = 150
                Height = 15
                Caption = 'Radi&us:'
                CaptionResourceID = 20858
                FocusControl = RadiusFld
              end
              object RadiusFld: TDistanceEdit
                Left = 170
                Top = 72
                Width = 180
                Height = 23
                TabOrder = 3
                FFIAble = True
                FFIGroup = 0
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object ArcLabel: TResLabel
                Left = 8
                Top = 106
                Width = 150
                Height = 15
                Caption = 'Arc Lengt&h:'
                CaptionResourceID = 20857
                FocusControl = ArcLength
              end
              object ArcLength: TDistanceEdit
                Left = 170
                Top = 102
                Width = 180
                Height = 23
                TabOrder = 4
                FFIAble = True
                FFIGroup = 0
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object SpiralInLabel: TResLabel
                Left = 8
                Top = 136
                Width = 150
                Height = 15
                Caption = '&Spiral length In:'
                CaptionResourceID = 24249
                FocusControl = SpiralLenIn
              end
              object SpiralLenIn: TDistanceEdit
                Left = 170
                Top = 132
                Width = 180
                Height = 23
                TabOrder = 5
                FFIAble = True
                FFIGroup = 2
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object SpiralOutLabel: TResLabel
                Left = 8
                Top = 166
                Width = 150
                Height = 15
                Caption = 'Spiral le&ngth Out:'
                CaptionResourceID = 24250
                FocusControl = SpiralLenOut
              end
              object SpiralLenOut: TDistanceEdit
                Left = 170
                Top = 162
                Width = 180
                Height = 23
                TabOrder = 6
                FFIAble = True
                FFIGroup = 2
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object TangInLabel: TResLabel
                Left = 8
                Top = 196
                Width = 150
                Height = 15
                Caption = '&Tangent length In:'
                CaptionResourceID = 24252
                FocusControl = TangLenIn
              end
              object TangLenIn: TDistanceEdit
                Left = 170
                Top = 192
                Width = 180
                Height = 23
                TabOrder = 7
                FFIAble = True
                FFIGroup = 1
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object TangOutLabel: TResLabel
                Left = 8
                Top = 226
                Width = 150
                Height = 15
                Caption = 'Tangent len&gth Out:'
                CaptionResourceID = 24251
                FocusControl = TangLenOut
              end
              object TangLenOut: TDistanceEdit
                Left = 170
                Top = 222
                Width = 180
                Height = 23
                TabOrder = 8
                FFIAble = True
                FFIGroup = 1
                OnChange = FieldChange
                OnExit = FieldExit
              end
              object InsBut: TResButton
                Left = 366
                Top = 72
                Width = 84
                Height = 25
                Caption = '&Insert...'
                CaptionResourceID = 22984
                TabOrder = 9
                OnClick = InsButClick
              end
              object DelBut: TResButton
                Left = 366
                Top = 104
                Width = 84
                Height = 25
                Caption = 'De&lete'
                CaptionResourceID = 22985
                TabOrder = 10
                OnClick = DelButClick
              end
              object ApplyIPBut: TResButton
                Left = 366
                Top = 136
                Width = 84
                Height = 25
                Caption = 'Appl&y'
                CaptionResourceID = 22986
                TabOrder = 11
                OnClick = ApplyIPButClick
              end
              object RouteBut: TResButton
                Left = 366
                Top = 168
                Width = 84
                Height = 25
                Caption = 'R&oute... '
                CaptionResourceID = 22987
                TabOrder = 12
                OnClick = RouteButClick
              end
            end
            object ElementPage: TResTabSheet
              Caption = 'Elements'
              CaptionResourceID = 20880
              object ElementGrid: TPellamGrid
                Left = 4
                Top = 4
                Width = 536
                Height = 236
                ColCount = 8
                FixedCols = 0
                RowCount = 2
                DefaultColWidth = 64
                DefaultRowHeight = 20
                Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs, goAlwaysShowEditor]
                TabOrder = 0
                OnClick = ElementGridClick
                OnSelectCell = ElementGridSelectCell
              end
              object ElementsList: TPellamComboBox
                Left = 4
                Top = 24
                Width = 64
                Height = 23
                Style = csDropDownList
                TabOrder = 1
                OnChange = ElementsListChange
              end
              object InsElemBut: TResButton
                Left = 4
                Top = 248
                Width = 84
                Height = 25
                Caption = '&Insert'
                CaptionResourceID = 22988
                TabOrder = 2
                OnClick = InsElemButClick
              end
              object DelElemBut: TResButton
                Left = 96
                Top = 248
                Width = 84
                Height = 25
                Caption = 'De&lete'
                CaptionResourceID = 22989
                TabOrder = 3
                OnClick = DelElemButClick
              end
              object ApplyElemBut: TResButton
                Left = 188
                Top = 248
                Width = 84
                Height = 25
                Caption = 'Appl&y'
                CaptionResourceID = 22990
                TabOrder = 4
                OnClick = ApplyElemButClick
              end
            end
          end
        end
        object IndependentAlignments: TResTabSheet
          Caption = 'Independent'
          CaptionResourceID = 20884
          object IndependentAlignmentNames: TListBox
            Left = 8
            Top = 8
            Width = 200
            Height = 200
            TabOrder = 0
          end
        end
        object DependentAlignments: TResTabSheet
          Caption = 'Dependent'
          CaptionResourceID = 20885
          object DependentAlignmentNames: TListBox
            Left = 8
            Top = 8
            Width = 160
            Height = 200
            TabOrder = 0
          end
          object ChainageLabel: TResLabel
            Left = 180
            Top = 8
            Width = 150
            Height = 15
            Caption = 'Chainage'
            CaptionResourceID = 20886
            FocusControl = PellamGrid1
          end
          object OffsetLabel: TResLabel
            Left = 260
            Top = 8
            Width = 150
            Height = 15
            Caption = 'Offset'
            CaptionResourceID = 20887
            FocusControl = PellamGrid1
          end
          object GradeLabel: TResLabel
            Left = 340
            Top = 8
            Width = 150
            Height = 15
            Caption = 'Grade %'
            CaptionResourceID = 20888
            FocusControl = PellamGrid1
          end
          object PellamGrid1: TPellamGrid
            Left = 180
            Top = 28
            Width = 370
            Height = 180
            ColCount = 7
            FixedCols = 0
            RowCount = 2
            DefaultColWidth = 52
            DefaultRowHeight = 20
            TabOrder = 1
          end
          object ElCombo: TPellamComboBox
            Left = 180
            Top = 48
            Width = 52
            Height = 23
            Style = csDropDownList
            TabOrder = 2
            Visible = False
          end
        end
  end
  object CloseBut: TResButton
    Left = 578
    Top = 30
    Width = 84
    Height = 25
    Caption = '&Close'
    CaptionResourceID = 22992
    TabOrder = 1
    OnClick = CloseButClick
  end
  object ShiftBut: TResButton
    Left = 578
    Top = 62
    Width = 84
    Height = 25
    Caption = '&Edit PIs...'
    CaptionResourceID = 22991
    TabOrder = 2
    OnClick = ShiftButClick
  end
  object ReportBut: TResButton
    Left = 578
    Top = 94
    Width = 84
    Height = 25
    Caption = '&Report'
    CaptionResourceID = 22993
    TabOrder = 3
    OnClick = ReportButClick
  end
  object CalcButton: TResButton
    Left = 578
    Top = 126
    Width = 84
    Height = 25
    Caption = 'C&alc'
    CaptionResourceID = 22994
    TabOrder = 4
    OnClick = CalcButtonClick
  end
  object Button13: TResButton
    Left = 578
    Top = 158
    Width = 84
    Height = 25
    Caption = 'Copy...'
    CaptionResourceID = 20889
    TabOrder = 5
    OnClick = NoAction
    Enabled = False
  end
  object ArcEntryMethodBox: TResGroupBox
    Left = 578
    Top = 200
    Width = 84
    Height = 72
    Caption = 'Arc entry'
    CaptionResourceID = 22995
    Enabled = False
    TabOrder = 6
    object RadiusLength: TResRadioButton
      Left = 6
      Top = 20
      Width = 74
      Height = 19
      Caption = 'Lengt&h'
      CaptionResourceID = 22996
      Checked = True
      Enabled = False
      TabOrder = 0
      OnClick = RadiusMethodClick
    end
    object RadiusDeltaAngle: TResRadioButton
      Left = 6
      Top = 44
      Width = 74
      Height = 19
      Caption = 'D. An&gle'
      CaptionResourceID = 22997
      Enabled = False
      TabOrder = 1
      OnClick = RadiusMethodClick
    end
  end
end
