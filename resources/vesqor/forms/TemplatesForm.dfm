object TemplatesForm: TTemplatesForm
  Left = 380
  Top = 160
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Templates'
  ClientHeight = 352
  ClientWidth = 520
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object LibraryLabel: TResLabel
    Left = 8
    Top = 12
    Width = 170
    Height = 15
    Caption = 'Current &template library:'
    FocusControl = LibraryCombo
  end
  object LibraryCombo: TComboBox
    Left = 184
    Top = 8
    Width = 224
    Height = 23
    Style = csDropDownList
    TabOrder = 0
    OnEnter = LibraryComboEnter
    OnChange = LibraryComboChange
  end
  object SectionGrid: TPellamGrid
    Left = 8
    Top = 40
    Width = 400
    Height = 304
    ColCount = 3
    FixedCols = 0
    RowCount = 2
    DefaultColWidth = 130
    DefaultRowHeight = 20
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs, goAlwaysShowEditor]
    TabOrder = 1
    OnSelectCell = SectionGridSelectCell
  end
  object LCombo: TPellamComboBox
    Left = 140
    Top = 64
    Width = 126
    Height = 23
    Style = csDropDownList
    TabOrder = 2
    Visible = False
    OnChange = LComboChange
  end
  object RCombo: TPellamComboBox
    Left = 272
    Top = 64
    Width = 126
    Height = 23
    Style = csDropDownList
    TabOrder = 3
    Visible = False
    OnChange = RComboChange
  end
  object InsBut: TResButton
    Left = 420
    Top = 40
    Width = 92
    Height = 26
    Caption = '&Insert'
    TabOrder = 4
    OnClick = InsButClick
  end
  object DelBut: TResButton
    Left = 420
    Top = 72
    Width = 92
    Height = 26
    Caption = '&Delete'
    TabOrder = 5
    OnClick = DelButClick
  end
  object DelAllBut: TResButton
    Left = 420
    Top = 104
    Width = 92
    Height = 26
    Caption = 'Delete &All'
    TabOrder = 6
    OnClick = DelAllButClick
  end
  object ReportBut: TResButton
    Left = 420
    Top = 150
    Width = 92
    Height = 26
    Caption = '&Report...'
    TabOrder = 7
    OnClick = ReportButClick
  end
  object OkBut: TResButton
    Left = 420
    Top = 286
    Width = 92
    Height = 26
    Caption = '&OK'
    Default = True
    TabOrder = 8
    OnClick = OkButClick
  end
  object CancelBut: TResButton
    Left = 420
    Top = 318
    Width = 92
    Height = 26
    Cancel = True
    Caption = '&Cancel'
    TabOrder = 9
    OnClick = CancelButClick
  end
end
