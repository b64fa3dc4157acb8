object VolumeReportForm: TVolumeReportForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsDialog
  Caption = 'Volume Report'
  ClientHeight = 100
  ClientWidth = 280
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  object StartPanel: TTwoItemPanel
    Left = 0
    Top = 4
    Width = 280
    Height = 28
    Align = alTop
    LeftItem = Label1
    RightItem = StartChain
    object Label1: TResLabel
      Left = 8
      Top = 6
      Width = 90
      Height = 15
      Caption = '&Start station:'
      CaptionResourceID = 21078
      FocusControl = StartChain
    end
    object StartChain: TChainageEdit
      Left = 110
      Top = 2
      Width = 160
      Height = 21
      TabOrder = 0
      OnExit = StartChainExit
    end
  end
  object EndPanel: TTwoItemPanel
    Left = 0
    Top = 34
    Width = 280
    Height = 28
    Align = alTop
    LeftItem = Label2
    RightItem = EndChain
    object Label2: TResLabel
      Left = 8
      Top = 6
      Width = 90
      Height = 15
      Caption = '&End station:'
      CaptionResourceID = 21079
      FocusControl = EndChain
    end
    object EndChain: TChainageEdit
      Left = 110
      Top = 2
      Width = 160
      Height = 21
      TabOrder = 1
      OnExit = EndChainExit
    end
  end
  object ButtonPanel: TSizingPanel
    Left = 0
    Top = 66
    Width = 280
    Height = 34
    Align = alBottom
    TabOrder = 2
    object OKBut: TResButton
      Left = 110
      Top = 4
      Width = 75
      Height = 25
      Caption = 'OK'
      CaptionResourceID = 21084
      Default = True
      TabOrder = 0
      OnClick = OKButClick
    end
    object CancelBut: TResButton
      Left = 195
      Top = 4
      Width = 75
      Height = 25
      Cancel = True
      Caption = 'Cancel'
      CaptionResourceID = 21085
      ModalResult = 2
      TabOrder = 1
    end
  end
end
