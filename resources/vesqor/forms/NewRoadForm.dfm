object NewRoadForm: TNewRoadForm
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsDialog
  Caption = 'New  Road'
  ClientHeight = 150
  ClientWidth = 330
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  object RoadDetails: TResGroupBox
    Left = 8
    Top = 4
    Width = 314
    Height = 104
    Caption = 'Road details'
    CaptionResourceID = 20994
    TabOrder = 0
    object RoadNameLabel: TResLabel
      Left = 10
      Top = 22
      Width = 90
      Height = 15
      Caption = '&Road name:'
      CaptionResourceID = 20995
      FocusControl = RoadName
    end
    object RoadName: TTextEdit
      Left = 120
      Top = 18
      Width = 180
      Height = 21
      TabOrder = 0
    end
    object StartLabel: TResLabel
      Left = 10
      Top = 50
      Width = 90
      Height = 15
      Caption = '&Start station:'
      CaptionResourceID = 20996
      FocusControl = StartChainage
    end
    object StartChainage: TChainageEdit
      Left = 120
      Top = 46
      Width = 180
      Height = 21
      TabOrder = 1
    end
    object SurfaceLabel: TResLabel
      Left = 10
      Top = 78
      Width = 90
      Height = 15
      Caption = 'S&urface:'
      CaptionResourceID = 23018
      FocusControl = DTMSurfaceList
    end
    object DTMSurfaceList: TComboBox
      Left = 120
      Top = 74
      Width = 180
      Height = 21
      Style = csDropDownList
      TabOrder = 2
    end
  end
  object OKButton: TResButton
    Left = 84
    Top = 116
    Width = 75
    Height = 25
    Caption = 'OK'
    CaptionResourceID = 20992
    Default = True
    TabOrder = 1
    OnClick = OKButtonClick
  end
  object Button2: TResButton
    Left = 172
    Top = 116
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 20993
    ModalResult = 2
    TabOrder = 2
  end
end
