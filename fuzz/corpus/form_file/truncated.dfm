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
  object Pages: 