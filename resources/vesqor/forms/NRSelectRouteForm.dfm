object NRSelectRouteForm: TNRSelectRouteForm
  Left = 440
  Top = 200
  BorderIcons = [biSystemMenu, biHelp]
  BorderStyle = bsSingle
  Caption = 'Select Route'
  ClientHeight = 190
  ClientWidth = 400
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  OnClose = FormClose
  OnShow = FormShow
  object PageControl1: TPageControl
    Left = 8
    Top = 6
    Width = 384
    Height = 140
    ActivePage = LinesTabSheet
    TabOrder = 0
    OnChange = PageControl1Change
    object LinesTabSheet: TResTabSheet
      Caption = 'Lines'
      CaptionResourceID = 23248
      object EastingLabel: TResLabel
        Left = 72
        Top = 10
        Width = 80
        Height = 15
        Caption = '&Easting:'
        CaptionResourceID = 21820
      end
      object NorthingLabel: TResLabel
        Left = 224
        Top = 10
        Width = 80
        Height = 15
        Caption = '&Northing:'
        CaptionResourceID = 21821
      end
      object StartLabel: TResLabel
        Left = 8
        Top = 34
        Width = 60
        Height = 15
        Caption = '&Start:'
        CaptionResourceID = 20998
      end
      object EndLabel: TResLabel
        Left = 8
        Top = 64
        Width = 60
        Height = 15
        Caption = '&End:'
        CaptionResourceID = 20999
      end
      object StartEasting: TEastingEdit
        Left = 72
        Top = 30
        Width = 144
        Height = 23
        ReadOnly = True
        TabOrder = 0
        FFIAble = True
        FFIGroup = 1
      end
      object StartNorthing: TNorthingEdit
        Left = 224
        Top = 30
        Width = 144
        Height = 23
        ReadOnly = True
        TabOrder = 1
        FFIAble = True
        FFIGroup = 1
      end
      object EndEasting: TEastingEdit
        Left = 72
        Top = 60
        Width = 144
        Height = 23
        ReadOnly = True
        TabOrder = 2
        FFIAble = True
        FFIGroup = 2
      end
      object EndNorthing: TNorthingEdit
        Left = 224
        Top = 60
        Width = 144
        Height = 23
        ReadOnly = True
        TabOrder = 3
        FFIAble = True
        FFIGroup = 2
      end
      object StartLinePoint: TIntegerEdit
        Left = 0
        Top = 0
        Width = 10
        Height = 10
        Enabled = False
        Visible = False
        TabOrder = 4
        FFIAble = True
        FFIGroup = 1
        OnChange = StartLinePointChange
      end
      object EndLinePoint: TIntegerEdit
        Left = 0
        Top = 0
        Width = 10
        Height = 10
        Enabled = False
        Visible = False
        TabOrder = 5
        FFIAble = True
        FFIGroup = 2
        OnChange = EndLinePointChange
      end
    end
    object RangeTabSheet: TResTabSheet
      Caption = 'Range'
      CaptionResourceID = 23328
      object RangeLabel: TResLabel
        Left = 8
        Top = 34
        Width = 60
        Height = 15
        Caption = '&Range:'
        CaptionResourceID = 23250
        FocusControl = PointRangeEdit
      end
      object PointRangeEdit: TTextEdit
        Left = 72
        Top = 30
        Width = 296
        Height = 23
        TabOrder = 0
      end
    end
  end
  object OKButton: TResButton
    Left = 228
    Top = 156
    Width = 78
    Height = 26
    Caption = 'OK'
    CaptionResourceID = 21000
    Default = True
    TabOrder = 1
    OnClick = OKButtonClick
  end
  object CancelBut: TResButton
    Left = 314
    Top = 156
    Width = 78
    Height = 26
    Cancel = True
    Caption = 'Cancel'
    CaptionResourceID = 21001
    TabOrder = 2
    OnClick = CancelButClick
  end
end
