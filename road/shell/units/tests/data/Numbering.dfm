object NumberingForm: TNumberingForm
  Caption = 'Import "road" data'
  object Numbers: TAddResourceIDs
    StartID = 30000
    Prefix = 'IDS_'
  end
  object Title: TResLabel
    Caption = 'Road name'
    Hint = 'The name of the road'
  end
  object Unknown: TResLabel
    Caption = '?'
  end
  object Count: TResLabel
    Caption = '123'
  end
  object Kept: TResCheckBox
    Caption = 'Already numbered'
    CaptionResourceID = 21327
  end
  object Run: TResButton
    Caption = 'Run "now"'
    Action = RunAction
  end
  object RunAction: TResAction
    Caption = 'Run'
  end
  object Open: TResOpenDialog
    Filter = 'Roads|*.rdf'
    Title = 'Open a road'
  end
  object Plain: TLabel
    Caption = 'Not resource aware'
  end
end
