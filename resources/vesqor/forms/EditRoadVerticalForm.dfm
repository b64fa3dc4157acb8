object EditRoadVerticalForm: TEditRoadVerticalForm
  Left = 380
  Top = 140
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Vertical Profile'
  ClientHeight = 510
  ClientWidth = 624
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object AlignmentsPages: TPageControl
    Left = 8
    Top = 6
    Width = 500
    Height = 496
    ActivePage = MasterAlignment
    TabOrder = 0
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
        Left = 160
        Top = 6
        Width = 180
        Height = 23
        TabOrder = 0
        OnChange = AlignNameChange
      end
      object MarkersOn: TResCheckBox
        Left = 8
        Top = 34
        Width = 300
        Height = 19
        Caption = 'Horizontal curve &marker'
        TabOrder = 1
        OnClick = MarkersOnClick
      end
      object AlignmentVIPs: TResGroupBox
        Left = 4
        Top = 58
        Width = 484
        Height = 398
        Caption = 'VPI details'
        TabOrder = 2
        object VIPNoLabel: TResLabel
          Left = 10
          Top = 24
          Width = 130
          Height = 15
          Caption = 'VP&I:'
          FocusControl = VIPNo
        end
        object VIPNo: TIntegerEdit
          Left = 150
          Top = 20
          Width = 60
          Height = 23
          TabOrder = 0
          FFIAble = True
          OnExit = VIPNoExit
        end
        object VIP_Selector: TTrackBar
          Left = 220
          Top = 18
          Width = 250
          Height = 28
          Max = 0
          TabOrder = 1
          OnChange = VIP_SelectorChange
        end
        object ChainageFixed: TResCheckBox
          Left = 10
          Top = 54
          Width = 130
          Height = 19
          Caption = '&Station:'
          TabOrder = 2
          OnClick = FixedClick
        end
        object VIPChainage: TChainageEdit
          Left = 150
          Top = 52
          Width = 150
          Height = 23
          Tag = 1
          TabOrder = 3
          FFIAble = True
          FFIGroup = 1
          OnChange = FieldChanged
          OnExit = Group1Exit
        end
        object HeightFixed: TResCheckBox
          Left = 10
          Top = 84
          Width = 130
          Height = 19
          Caption = 'Elevati&on:'
          TabOrder = 4
          OnClick = FixedClick
        end
        object VIPHeight: THeightEdit
          Left = 150
          Top = 82
          Width = 150
          Height = 23
          Tag = 2
          TabOrder = 5
          FFIAble = True
          FFIGroup = 1
          OnChange = FieldChanged
          OnExit = Group1Exit
        end
        object FromGradeLabel: TResLabel
          Left = 10
          Top = 116
          Width = 130
          Height = 15
          Caption = 'Grade &in:'
          FocusControl = FromGrade
        end
        object FromGrade: TGradientEdit
          Left = 150
          Top = 112
          Width = 150
          Height = 23
          Tag = 3
          TabOrder = 6
          FFIAble = True
          FFIGroup = 1
          OnChange = FieldChanged
          OnExit = Group1Exit
        end
        object ToGradeLabel: TResLabel
          Left = 10
          Top = 146
          Width = 130
          Height = 15
          Caption = 'Grade o&ut:'
          FocusControl = ToGrade
        end
        object ToGrade: TGradientEdit
          Left = 150
          Top = 142
          Width = 150
          Height = 23
          Tag = 4
          TabOrder = 7
          FFIAble = True
          FFIGroup = 1
          OnChange = FieldChanged
          OnExit = Group1Exit
        end
        object CurveLabel: TResLabel
          Left = 10
          Top = 180
          Width = 130
          Height = 15
          Caption = 'Cur&ve type:'
          FocusControl = VertCurveCombo
        end
        object VertCurveCombo: TComboBox
          Left = 150
          Top = 176
          Width = 180
          Height = 23
          Style = csDropDownList
          TabOrder = 8
          OnChange = VertCurveComboChange
        end
        object LengthLabel: TResLabel
          Left = 10
          Top = 210
          Width = 130
          Height = 15
          Caption = '&Length:'
          FocusControl = Length
        end
        object Length: TDistanceEdit
          Left = 150
          Top = 206
          Width = 150
          Height = 23
          Tag = 4
          TabOrder = 9
          FFIAble = True
          OnChange = FieldChanged
          OnExit = Group2Exit
        end
        object InLengthLabel: TResLabel
          Left = 10
          Top = 240
          Width = 130
          Height = 15
          Caption = 'In len&gth:'
          FocusControl = InLength
        end
        object InLength: TDistanceEdit
          Left = 150
          Top = 236
          Width = 100
          Height = 23
          Tag = 2
          TabOrder = 10
          FFIAble = True
          OnChange = FieldChanged
          OnExit = Group2Exit
        end
        object OutLengthLabel: TResLabel
          Left = 262
          Top = 240
          Width = 80
          Height = 15
          Caption = 'Ou&t length:'
          FocusControl = OutLength
        end
        object OutLength: TDistanceEdit
          Left = 350
          Top = 236
          Width = 100
          Height = 23
          Tag = 3
          TabOrder = 11
          FFIAble = True
          OnChange = FieldChanged
          OnExit = Group2Exit
        end
        object RadiusLabel: TResLabel
          Left = 10
          Top = 270
          Width = 130
          Height = 15
          Caption = '&Radius:'
          FocusControl = VIPRadius
        end
        object VIPRadius: TDistanceEdit
          Left = 150
          Top = 266
          Width = 150
          Height = 23
          TabOrder = 12
          FFIAble = True
          OnChange = FieldChanged
          OnExit = RadiusExit
        end
        object InsertBut: TResButton
          Left = 150
          Top = 300
          Width = 90
          Height = 25
          Caption = '&Insert...'
          TabOrder = 13
          OnClick = InsertButClick
        end
        object DeleteBut: TResButton
          Left = 250
          Top = 300
          Width = 90
          Height = 25
          Caption = 'De&lete...'
          TabOrder = 14
          OnClick = DelButtonClick
        end
        object ApplyIPBut: TResButton
          Left = 350
          Top = 300
          Width = 90
          Height = 25
          Caption = 'Appl&y'
          TabOrder = 15
          OnClick = ApplyIPButClick
        end
        object SlopeBevel: TBevel
          Left = 10
          Top = 336
          Width = 464
          Height = 2
          Shape = bsTopLine
        end
        object BottomBevel: TBevel
          Left = 10
          Top = 388
          Width = 464
          Height = 2
          Shape = bsTopLine
        end
      end
    end
    object IndependentAlignments: TResTabSheet
      Caption = 'Independent'
      CaptionResourceID = 20884
      object IndependentAlignmentNames: TComboBox
        Left = 8
        Top = 8
        Width = 200
        Height = 23
        TabOrder = 0
      end
    end
    object DependentAlignments: TResTabSheet
      Caption = 'Dependent'
      CaptionResourceID = 20885
      object DependentAlignmentNames: TComboBox
        Left = 8
        Top = 8
        Width = 200
        Height = 23
        TabOrder = 0
      end
    end
  end
  object CloseBut: TResButton
    Left = 518
    Top = 30
    Width = 96
    Height = 25
    Caption = '&Close'
    TabOrder = 1
    OnClick = CloseButClick
  end
  object ShiftVertBut: TResButton
    Left = 518
    Top = 62
    Width = 96
    Height = 25
    Caption = '&Edit VPIs...'
    TabOrder = 2
    OnClick = ShiftVertButClick
  end
  object ReportButton: TResButton
    Left = 518
    Top = 94
    Width = 96
    Height = 25
    Caption = '&Report'
    TabOrder = 3
    OnClick = ReportButClick
  end
  object CalcButton: TResButton
    Left = 518
    Top = 126
    Width = 96
    Height = 25
    Caption = 'C&alc'
    TabOrder = 4
    OnClick = CalcButtonClick
  end
  object DetailsButton: TResButton
    Left = 518
    Top = 158
    Width = 96
    Height = 25
    Caption = '&Details >>'
    TabOrder = 5
    OnClick = DetailsButtonClick
  end
end
