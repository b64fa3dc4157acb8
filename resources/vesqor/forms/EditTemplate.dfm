object EditTemplate: TEditTemplate
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Edit Template'
  ClientHeight = 420
  ClientWidth = 640
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Menu = MainMenu
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object LibLabel: TResLabel
    Left = 8
    Top = 10
    Width = 60
    Height = 15
    Caption = '&Library:'
    FocusControl = LibName
  end
  object LibName: TComboBox
    Left = 70
    Top = 6
    Width = 150
    Height = 23
    Style = csDropDownList
    TabOrder = 0
    OnEnter = LibNameEnter
    OnChange = LibNameChange
  end
  object SurfaceTreeView: TTreeView
    Left = 8
    Top = 36
    Width = 212
    Height = 376
    TabOrder = 1
  end
  object TypeLabel: TResLabel
    Left = 228
    Top = 10
    Width = 120
    Height = 15
    Caption = 'Element T&ype:'
    FocusControl = ElementType
  end
  object ElementType: TListBox
    Left = 228
    Top = 30
    Width = 130
    Height = 150
    TabOrder = 2
    OnClick = ElementTypeClick
  end
  object FlipLabel: TResLabel
    Left = 228
    Top = 192
    Width = 120
    Height = 15
    Caption = 'Flip View:'
    FocusControl = FlipView
  end
  object FlipView: TComboBox
    Left = 228
    Top = 210
    Width = 130
    Height = 23
    Style = csDropDownList
    TabOrder = 3
    OnChange = FlipViewChange
  end
  object NewElement: TResButton
    Left = 228
    Top = 250
    Width = 130
    Height = 25
    Caption = '&New'
    TabOrder = 4
    OnClick = NewElementClick
  end
  object Apply: TResButton
    Left = 228
    Top = 280
    Width = 130
    Height = 25
    Caption = '&Apply'
    TabOrder = 5
    OnClick = ApplyClick
  end
  object DeleteElem: TResButton
    Left = 228
    Top = 310
    Width = 130
    Height = 25
    Caption = '&Delete'
    TabOrder = 6
    OnClick = DeleteElemClick
  end
  object OKButton: TResButton
    Left = 460
    Top = 388
    Width = 84
    Height = 25
    Caption = 'O&K'
    Default = True
    TabOrder = 8
    OnClick = OKButtonClick
  end
  object Button2: TResButton
    Left = 550
    Top = 388
    Width = 84
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 9
    OnClick = Button2Click
  end
  object ElementPageControl: TPageControl
    Left = 366
    Top = 6
    Width = 268
    Height = 374
    ActivePage = TemplateSheet
    TabOrder = 7
    object TemplateSheet: TTabSheet
      Caption = 'Template'
      TabVisible = False
    end
    object SurfaceSheet: TTabSheet
      Caption = 'Surface'
      TabVisible = False
    end
    object StartSheet: TTabSheet
      Caption = 'Start'
      TabVisible = False
    end
    object DesignSheet: TTabSheet
      Caption = 'Design'
      TabVisible = False
      object LineTypeLabel: TResLabel
        Left = 6
        Top = 8
        Width = 80
        Height = 15
        Caption = '&Method:'
        FocusControl = LineType
      end
      object LineType: TComboBox
        Left = 90
        Top = 4
        Width = 164
        Height = 23
        Style = csDropDownList
        TabOrder = 0
        OnClick = LineTypeClick
      end
      object TypePageControl: TPageControl
        Left = 0
        Top = 32
        Width = 264
        Height = 310
        TabOrder = 1
        object GradeOffsetPage: TTabSheet
          Caption = 'GradeOffset'
          TabVisible = False
        end
        object DeltaOffsetPage: TTabSheet
          Caption = 'DeltaOffset'
          TabVisible = False
        end
        object FixedOffsetPage: TTabSheet
          Caption = 'FixedOffset'
          TabVisible = False
        end
        object TargetDesignPage: TTabSheet
          Caption = 'TargetDesign'
          TabVisible = False
        end
        object JoinLinePage: TTabSheet
          Caption = 'JoinLine'
          TabVisible = False
        end
        object ExtendAlignPage: TTabSheet
          Caption = 'ExtendAlign'
          TabVisible = False
        end
        object DesignSurfIntPage: TTabSheet
          Caption = 'DesignSurfInt'
          TabVisible = False
        end
        object NatSurfIntPage: TTabSheet
          Caption = 'NatSurfInt'
          TabVisible = False
        end
        object TemplateIntPage: TTabSheet
          Caption = 'TemplateInt'
          TabVisible = False
        end
        object TraceNatSurfPage: TTabSheet
          Caption = 'TraceNatSurf'
          TabVisible = False
        end
        object TraceAlignPage: TTabSheet
          Caption = 'TraceAlign'
          TabVisible = False
        end
        object ExtendPrevPage: TTabSheet
          Caption = 'ExtendPrev'
          TabVisible = False
        end
        object ExtPrevAlignPage: TTabSheet
          Caption = 'ExtPrevAlign'
          TabVisible = False
        end
        object TraceDesignPage: TTabSheet
          Caption = 'TraceDesign'
          TabVisible = False
        end
        object ExtendVertPage: TTabSheet
          Caption = 'ExtendVert'
          TabVisible = False
        end
        end
    end
    object DesignPoint: TTabSheet
      Caption = 'DesignPoint'
      TabVisible = False
    end
    object BatterSheet: TTabSheet
      Caption = 'Batter'
      TabVisible = False
    end
    object DecisionSheet: TTabSheet
      Caption = 'Decision'
      TabVisible = False
      object TrueBranch: TCheckBox
        Left = 6
        Top = 60
        Width = 200
        Height = 19
        Caption = 'Show &true branch'
        TabOrder = 10
        OnClick = BranchFlagsClick
      end
      object FalseBranch: TCheckBox
        Left = 6
        Top = 84
        Width = 200
        Height = 19
        Caption = 'Show &false branch'
        TabOrder = 11
        OnClick = BranchFlagsClick
      end
      object InsertBranchLabel: TResLabel
        Left = 6
        Top = 116
        Width = 240
        Height = 15
        Caption = 'E&xisting elements follow on branch:'
        FocusControl = InsertBranch
        Visible = False
      end
      object InsertBranch: TComboBox
        Left = 6
        Top = 134
        Width = 120
        Height = 23
        Style = csDropDownList
        TabOrder = 12
        Visible = False
        OnChange = InsertBranchChange
      end
    end
    object GoToSheet: TTabSheet
      Caption = 'GoTo'
      TabVisible = False
    end
    object ChainSheet: TTabSheet
      Caption = 'Chain'
      TabVisible = False
    end
    object TextSheet: TTabSheet
      Caption = 'Text'
      TabVisible = False
    end
  end
  object MainMenu: TMainMenu
    object LibraryMenu: TMenuItem
      Caption = '&Library'
      HelpContext = 3007
      OnClick = MenuOpened
      object LibraryNew: TMenuItem
        Caption = '&New...'
        HelpContext = 3002
        OnClick = LibraryNewClick
      end
      object LibrarySave: TMenuItem
        Caption = '&Save'
        HelpContext = 3009
        OnClick = LibrarySaveClick
      end
      object LibraryDelete: TMenuItem
        Caption = '&Delete...'
        HelpContext = 3003
        OnClick = LibraryDeleteClick
      end
      object LibraryReport: TMenuItem
        Caption = '&Report...'
        HelpContext = 3004
        OnClick = LibraryReportClick
      end
      object LibraryRename: TMenuItem
        Caption = 'Re&name...'
        HelpContext = 3005
        OnClick = LibraryRenameClick
      end
      object LibrarySystem: TMenuItem
        Caption = 'S&ystem...'
        HelpContext = 3006
        OnClick = LibrarySystemClick
      end
    end
    object TemplateMenu: TMenuItem
      Caption = '&Template'
      HelpContext = 4018
      OnClick = MenuOpened
      object TemplateNew: TMenuItem
        Caption = '&New...'
        HelpContext = 4001
        OnClick = TemplateNewClick
      end
      object TemplateDeleteItem: TMenuItem
        Caption = '&Delete'
        HelpContext = 4010
        OnClick = TemplateDeleteClick
      end
      object TemplateImport: TMenuItem
        Caption = '&Import...'
        HelpContext = 4011
        OnClick = TemplateImportClick
      end
      object TemplateExportItem: TMenuItem
        Caption = '&Export...'
        HelpContext = 4012
        OnClick = TemplateExportClick
      end
      object TemplateReportItem: TMenuItem
        Caption = '&Report...'
        HelpContext = 4013
        OnClick = TemplateReportClick
      end
      object TemplateCopyItem: TMenuItem
        Caption = '&Copy...'
        HelpContext = 4014
        OnClick = TemplateCopyClick
      end
      object TemplateRenameItem: TMenuItem
        Caption = 'Re&name...'
        HelpContext = 4015
        OnClick = TemplateRenameClick
      end
      object TemplateTest: TMenuItem
        Caption = 'Test...'
      end
      object TemplateTrial: TMenuItem
        Caption = 'Trial...'
      end
    end
    object SurfaceMenu: TMenuItem
      Caption = '&Surface'
      OnClick = MenuOpened
      object SurfaceAdd: TMenuItem
        Caption = '&Add...'
        OnClick = SurfaceAddClick
      end
      object SurfaceDelete: TMenuItem
        Caption = '&Delete'
        OnClick = SurfaceDeleteClick
      end
    end
  end
end
