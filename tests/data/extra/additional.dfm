object ExtraForm: TForm
  Left = 192
  Top = 114
  Width = 420
  Height = 300
  Caption = 'Shapes and friends'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Shape1: TShape
    Left = 16
    Top = 16
    Width = 89
    Height = 49
    Brush.Color = clYellow
    Pen.Color = clNavy
    Pen.Width = 3
    Shape = stRoundRect
  end
  object Shape2: TShape
    Left = 120
    Top = 16
    Width = 65
    Height = 49
    Brush.Style = bsClear
    Pen.Style = psDot
    Shape = stCircle
  end
  object Shape3: TShape
    Left = 200
    Top = 16
    Width = -30
    Height = 49
  end
  object LabeledEdit1: TLabeledEdit
    Left = 96
    Top = 96
    Width = 121
    Height = 21
    EditLabel.Width = 54
    EditLabel.Height = 13
    EditLabel.Caption = '&Customer:'
    LabelPosition = lpLeft
    LabelSpacing = 6
    TabOrder = 0
    Text = 'Smith'
  end
  object Timer1: TTimer
    Interval = 250
    OnTimer = Timer1Timer
    Left = 24
    Top = 200
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'txt'
    Filter = 'Text files (*.txt)|*.txt|All files (*.*)|*.*'
    FilterIndex = 2
    InitialDir = '/tmp'
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'Pick a list'
    Left = 56
    Top = 200
  end
  object SaveDialog1: TSaveDialog
    FileName = 'report.txt'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Left = 88
    Top = 200
  end
end
