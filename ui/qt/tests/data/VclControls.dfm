object ControlsForm: TForm
  Left = 40
  Top = 30
  Width = 640
  Height = 470
  Caption = 'Every control'
  Menu = MainMenu
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  object TopDock: TDock97
    object MainBar: TToolbar97
      Caption = 'Main'
      Width = 150
      Height = 26
      DockPos = 0
      object NewButton: TToolbarButton97
        Left = 2
        Top = 2
        Caption = 'New'
        Width = 40
      end
      object BarSep: TToolbarSep97
        Left = 44
        Top = 2
      end
      object OpenButton: TToolbarButton97
        Left = 52
        Top = 2
        Caption = 'Open'
        Width = 44
      end
    end
    object FindBar: TToolbar97
      Caption = 'Find'
      Width = 170
      Height = 26
      DockPos = 160
      object FindEdit: TEdit97
        Left = 4
        Top = 2
        Width = 120
        Text = 'P12'
      end
    end
  end
  object FloatBar: TToolbar97
    Caption = 'Tools'
    Width = 110
    Height = 26
    FloatingLeft = 700
    FloatingTop = 80
    object ZoomButton: TToolbarButton97
      Left = 2
      Top = 2
      Caption = 'Zoom'
      Width = 50
    end
    object PanButton: TToolbarButton97
      Left = 54
      Top = 2
      Caption = 'Pan'
      Width = 50
    end
  end
  object Status: TStatusBar
    Panels = <
      item
        Text = 'Ready'
        Width = 200
      end
      item
        Text = 'Road 1'
        Width = 100
      end
      item
        Text = '1+234.500'
      end>
  end
  object Pages: TPageControl
    Left = 8
    Top = 40
    Width = 400
    Height = 250
    ActivePage = Entries
    object Entries: TTabSheet
      Caption = 'Entries'
      object NameLabel: TLabel
        Left = 8
        Top = 10
        Caption = '&Name:'
        FocusControl = NameEdit
      end
      object NameEdit: TEdit
        Left = 90
        Top = 6
        Width = 150
        Text = 'Main road'
      end
      object StaticNote: TStaticText
        Left = 250
        Top = 8
        Width = 130
        Caption = 'A static text'
      end
      object Notes: TMemo
        Left = 8
        Top = 34
        Width = 180
        Height = 60
        Lines.Strings = (
          'First line'
          'Second line')
      end
      object Kind: TComboBox
        Left = 200
        Top = 34
        Width = 180
        Style = csDropDownList
        Items.Strings = (
          'Centreline'
          'Kerb'
          'Shoulder')
        ItemIndex = 1
      end
      object Items: TListBox
        Left = 200
        Top = 62
        Width = 180
        Height = 60
        Items.Strings = (
          'Template A'
          'Template B'
          'Template C')
        ItemIndex = 0
      end
      object Fixed: TCheckBox
        Left = 8
        Top = 100
        Width = 120
        Caption = '&Fixed level'
        Checked = True
      end
      object Left1: TRadioButton
        Left = 8
        Top = 122
        Width = 80
        Caption = 'Left'
        Checked = True
      end
      object Right1: TRadioButton
        Left = 90
        Top = 122
        Width = 80
        Caption = 'Right'
      end
      object Side: TRadioGroup
        Left = 200
        Top = 126
        Width = 180
        Height = 60
        Caption = 'Side'
        Columns = 2
        Items.Strings = (
          'Left'
          'Right'
          'Both')
        ItemIndex = 2
      end
      object Scale: TTrackBar
        Left = 8
        Top = 146
        Width = 180
        Height = 30
        Max = 10
        Position = 4
      end
      object Scroll: TScrollBar
        Left = 8
        Top = 180
        Width = 180
        Max = 50
        Position = 20
      end
      object Progress: TProgressBar
        Left = 200
        Top = 192
        Width = 180
        Position = 60
      end
    end
    object Others: TTabSheet
      Caption = 'Others'
      object Tree: TTreeView
        Left = 8
        Top = 8
        Width = 180
        Height = 150
      end
      object Grid: TStringGrid
        Left = 196
        Top = 8
        Width = 190
        Height = 150
        ColCount = 3
        RowCount = 4
        DefaultColWidth = 60
        DefaultRowHeight = 20
      end
    end
  end
  object Frame: TGroupBox
    Left = 416
    Top = 40
    Width = 208
    Height = 150
    Caption = 'Buttons'
    object OkButton: TButton
      Left = 10
      Top = 20
      Caption = 'OK'
      Default = True
      ModalResult = mrOk
    end
    object Bits: TBitBtn
      Left = 100
      Top = 20
      Width = 90
      Caption = 'Bit button'
    end
    object Speedy: TSpeedButton
      Left = 10
      Top = 56
      Width = 80
      Caption = 'Speed'
      GroupIndex = 1
      Down = True
    end
    object InnerPanel: TPanel
      Left = 100
      Top = 56
      Width = 90
      Height = 40
      Caption = 'A panel'
    end
    object Line: TBevel
      Left = 10
      Top = 110
      Width = 180
      Height = 4
    end
  end
  object Plan: TPaintBox
    Left = 416
    Top = 200
    Width = 208
    Height = 90
  end
  object Picture: TImage
    Left = 8
    Top = 300
    Width = 60
    Height = 60
  end
  object Split: TSplitter
    Left = 80
    Top = 300
    Width = 4
    Height = 60
    Align = alNone
  end
  object Clock: TTimer
    Interval = 1000
    Enabled = False
  end
  object MainMenu: TMainMenu
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open...'
      end
      object Line1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
      end
    end
    object ViewMenu: TMenuItem
      Caption = '&View'
      object ToolbarsItem: TMenuItem
        Caption = '&Tool bars'
        Checked = True
      end
    end
  end
  object Popup: TPopupMenu
    object CopyItem: TMenuItem
      Caption = '&Copy'
    end
  end
end
