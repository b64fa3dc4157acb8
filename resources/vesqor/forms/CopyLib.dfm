object CopyLib: TCopyLib
  Left = 320
  Top = 180
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Copy Template'
  ClientHeight = 262
  ClientWidth = 356
  Font.Name = 'DejaVu Sans'
  Font.Height = -12
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  object FromLabel: TResLabel
    Left = 8
    Top = 12
    Width = 136
    Height = 15
    Caption = '&From library:'
    FocusControl = FromLib
  end
  object FromLib: TComboBox
    Left = 150
    Top = 8
    Width = 198
    Height = 23
    Style = csDropDownList
    TabOrder = 0
    OnChange = FromLibChange
  end
  object TempBox: TListBox
    Left = 150
    Top = 38
    Width = 198
    Height = 120
    TabOrder = 1
    OnClick = TempBoxClick
  end
  object ToLabel: TResLabel
    Left = 8
    Top = 170
    Width = 136
    Height = 15
    Caption = '&To  library:'
    FocusControl = ToLib
  end
  object ToLib: TComboBox
    Left = 150
    Top = 166
    Width = 198
    Height = 23
    Style = csDropDownList
    TabOrder = 2
  end
  object NameLabel: TResLabel
    Left = 8
    Top = 200
    Width = 140
    Height = 15
    Caption = '&New template name:'
    FocusControl = NewName
  end
  object NewName: TEdit
    Left = 150
    Top = 196
    Width = 198
    Height = 23
    TabOrder = 3
    OnChange = NewNameChange
  end
  object Okbutton: TResButton
    Left = 174
    Top = 230
    Width = 84
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 4
    OnClick = OkbuttonClick
  end
  object CancelButton: TResButton
    Left = 264
    Top = 230
    Width = 84
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 5
    OnClick = CancelButtonClick
  end
end
