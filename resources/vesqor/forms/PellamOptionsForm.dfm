object PellamOptionsForm: TPellamOptionsForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsDialog
  Caption = 'Road Options'
  ClientHeight = 290
  ClientWidth = 372
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  object Pages: TPageControl
    Left = 8
    Top = 6
    Width = 356
    Height = 232
    ActivePage = ParamsTab
    TabOrder = 0
    OnChange = PagesChange
    object ParamsTab: TResTabSheet
      Caption = 'Parameters'
      CaptionResourceID = 58407
      object StartChainLabel: TResLabel
        Left = 10
        Top = 14
        Width = 140
        Height = 15
        Caption = '&Start station:'
        CaptionResourceID = 20996
        FocusControl = StartChain
      end
      object StartChain: TChainageEdit
        Left = 160
        Top = 10
        Width = 180
        Height = 21
        TabOrder = 0
      end
          object StationIntervalLabel: TResLabel
            Left = 10
            Top = 42
            Width = 140
            Height = 15
            Caption = 'Station &interval:'
            CaptionResourceID = 58400
            FocusControl = StationInterval
          end
          object StationInterval: TDistanceEdit
            Left = 160
            Top = 38
            Width = 180
            Height = 21
            TabOrder = 1
          end
          object DTMSurfaceLabel: TResLabel
            Left = 10
            Top = 70
            Width = 140
            Height = 15
            Caption = 'S&urface:'
            CaptionResourceID = 23018
            FocusControl = DTMSurfaceList
          end
          object DTMSurfaceList: TComboBox
            Left = 160
            Top = 66
            Width = 180
            Height = 21
            TabOrder = 2
            Style = csDropDownList
            OnChange = DTMSurfaceListChange
          end
          object SampleWidthLabel: TResLabel
            Left = 10
            Top = 98
            Width = 140
            Height = 15
            Caption = 'Sample &width:'
            CaptionResourceID = 58401
            FocusControl = SampleWidth
          end
          object SampleWidth: TDistanceEdit
            Left = 160
            Top = 94
            Width = 180
            Height = 21
            TabOrder = 3
          end
          object ChainTolLabel: TResLabel
            Left = 10
            Top = 126
            Width = 140
            Height = 15
            Caption = 'Station &tolerance:'
            CaptionResourceID = 64150
            FocusControl = ChainTol
          end
          object ChainTol: TDistanceEdit
            Left = 160
            Top = 122
            Width = 180
            Height = 21
            TabOrder = 4
          end
          object CLannotCheckBox: TResCheckBox
            Left = 10
            Top = 150
            Width = 160
            Height = 19
            Caption = '&Curve position labels'
            CaptionResourceID = 64151
            TabOrder = 5
            OnClick = AnnotBoxClick
          end
          object XSannotCheckBox: TResCheckBox
            Left = 175
            Top = 150
            Width = 170
            Height = 19
            Caption = 'Cr&oss-section labels'
            CaptionResourceID = 64152
            TabOrder = 6
            OnClick = AnnotBoxClick
          end
          object AnnotSizeLabel: TResLabel
            Left = 10
            Top = 178
            Width = 140
            Height = 15
            Caption = '&Label height:'
            CaptionResourceID = 64153
            FocusControl = AnnotSize
          end
          object AnnotSize: TDistanceEdit
            Left = 160
            Top = 174
            Width = 180
            Height = 21
            TabOrder = 7
          end
    end
    object SurfacesTab: TResTabSheet
      Caption = 'Surfaces'
      CaptionResourceID = 58408
          object PrimaryLabel: TResLabel
            Left = 10
            Top = 8
            Width = 140
            Height = 15
            Caption = '&Primary surface:'
            CaptionResourceID = 58402
            FocusControl = PrimaryDTMSurfaceList
          end
          object PrimarySourcePanel: TPanel
            Left = 10
            Top = 28
            Width = 66
            Height = 48
            BevelOuter = bvNone
            TabOrder = 0
            object PrimaryDTM: TResRadioButton
              Left = 0
              Top = 0
              Width = 66
              Height = 21
              TabOrder = 0
              Caption = '&DTM'
              CaptionResourceID = 58413
              Checked = True
              OnClick = PrimarySourceClick
            end
            object PrimarySupplied: TResRadioButton
              Left = 0
              Top = 26
              Width = 66
              Height = 21
              TabOrder = 1
              Caption = 'S&upplied'
              CaptionResourceID = 58414
              OnClick = PrimarySourceClick
            end
          end
          object PrimaryDTMSurfaceList: TComboBox
            Left = 80
            Top = 28
            Width = 124
            Height = 21
            TabOrder = 1
            Style = csDropDownList
          end
          object PrimaryMaterial: TComboBox
            Left = 210
            Top = 28
            Width = 130
            Height = 21
            TabOrder = 2
            Style = csDropDownList
            OnChange = PrimaryMaterialChange
          end
          object SuppliedFilename: TEdit
            Left = 80
            Top = 54
            Width = 190
            Height = 21
            TabOrder = 4
          end
          object BrowseButton: TResButton
            Left = 276
            Top = 52
            Width = 64
            Height = 25
            Caption = '&Browse...'
            CaptionResourceID = 21313
            TabOrder = 5
            OnClick = BrowseButtonClick
          end
          object SecondaryLabel: TResLabel
            Left = 10
            Top = 82
            Width = 140
            Height = 15
            Caption = '&Secondary surfaces:'
            CaptionResourceID = 58403
            FocusControl = SecondarySurfaceList
          end
          object SecondarySurfaceList: TListBox
            Left = 10
            Top = 100
            Width = 140
            Height = 70
            TabOrder = 6
            DragMode = dmAutomatic
            OnClick = SecondarySurfaceListClick
            OnKeyDown = SecondarySurfaceListKeyDown
          end
          object SecondaryMaterial: TComboBox
            Left = 10
            Top = 174
            Width = 140
            Height = 21
            TabOrder = 12
            Style = csDropDownList
            OnChange = SecondaryMaterialChange
          end
          object SecondaryDTM: TResRadioButton
            Left = 160
            Top = 98
            Width = 180
            Height = 21
            TabOrder = 7
            Caption = '&Terrain model'
            CaptionResourceID = 58404
            OnClick = DerivationClick
          end
          object SecondaryDTMSurfaceList: TComboBox
            Left = 176
            Top = 120
            Width = 164
            Height = 21
            TabOrder = 8
            Style = csDropDownList
            OnChange = SecondaryDTMSurfaceListChange
          end
          object SecondaryParallel: TResRadioButton
            Left = 160
            Top = 146
            Width = 90
            Height = 21
            TabOrder = 9
            Caption = 'P&arallel to'
            CaptionResourceID = 58405
            OnClick = DerivationClick
          end
          object SecondaryParallelName: TComboBox
            Left = 250
            Top = 146
            Width = 90
            Height = 21
            TabOrder = 10
            Style = csDropDownList
          end
          object HeightDifferenceLabel: TResLabel
            Left = 160
            Top = 177
            Width = 96
            Height = 15
            Caption = '&Height difference:'
            CaptionResourceID = 58406
            FocusControl = ParallelHeightDifference
          end
          object ParallelHeightDifference: THeightEdit
            Left = 258
            Top = 174
            Width = 82
            Height = 21
            TabOrder = 11
          end
    end
    object StationsTab: TResTabSheet
      Caption = 'Stations'
      CaptionResourceID = 58409
    end
  end
  object InsertButton: TResButton
    Left = 8
    Top = 250
    Width = 64
    Height = 25
    Caption = '&Insert'
    CaptionResourceID = 58410
    TabOrder = 1
    OnClick = InsertButtonClick
  end
  object DeleteButton: TResButton
    Left = 76
    Top = 250
    Width = 64
    Height = 25
    Caption = '&Delete'
    CaptionResourceID = 58411
    TabOrder = 2
    OnClick = DeleteButtonClick
  end
  object RenameButton: TResButton
    Left = 144
    Top = 250
    Width = 64
    Height = 25
    Caption = '&Rename'
    CaptionResourceID = 58412
    TabOrder = 3
    OnClick = RenameButtonClick
  end
  object OKButton: TResButton
    Left = 220
    Top = 250
    Width = 68
    Height = 25
    Caption = 'OK'
    CaptionResourceID = 20992
    Default = True
    TabOrder = 4
    OnClick = OKButtonClick
  end
  object CancelButton: TResButton
    Left = 296
    Top = 250
    Width = 68
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 20993
    ModalResult = 2
    TabOrder = 5
  end
end
