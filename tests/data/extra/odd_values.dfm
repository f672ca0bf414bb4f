object OddValues: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Caption = 'Odd values'
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = -40
    Height = 173
    Align = alLeft
    TabOrder = 0
  end
  object Splitter1: TSplitter
    Left = 0
    Top = 0
    Width = -3
    Height = 173
    MinSize = -20
  end
  object Shape1: TShape
    Left = 20
    Top = 20
    Width = -65
    Height = -10
    Pen.Width = -4
    Shape = stRoundSquare
  end
  object Shape2: TShape
    Left = 20
    Top = 20
    Width = 30000
    Height = 4
    Pen.Width = 5000
    Shape = stCircle
  end
  object CheckListBox1: TCheckListBox
    Left = 100
    Top = 10
    Width = 0
    Height = -20
    Items.Strings = (
      ''
      '&&&'
      'A very long item text that goes on and on well beyond the width of the box')
    TabOrder = 1
  end
  object StaticText1: TStaticText
    Left = 100
    Top = 100
    Width = -5
    Height = -5
    AutoSize = False
    Caption = '&'
    TabOrder = 2
  end
  object LabeledEdit1: TLabeledEdit
    Left = 150
    Top = 150
    Width = 50
    Height = 21
    EditLabel.Width = -30
    EditLabel.Height = -13
    EditLabel.Caption = 'Odd'
    LabelSpacing = -100
    LabelPosition = lpRight
    TabOrder = 3
  end
  object Timer1: TTimer
    Interval = 0
    Left = 8
    Top = 8
  end
  object OpenDialog1: TOpenDialog
    FilterIndex = -3
    Filter = '|||*.x|'
    Left = 8
    Top = 40
  end
  object ColorDialog1: TColorDialog
    Color = -5
    CustomColors.Strings = (
      'ColorQ=zz'
      '=FFFFFF'
      'ColorA=')
    Left = 40
    Top = 40
  end
  object FontDialog1: TFontDialog
    MinFontSize = 100
    MaxFontSize = -1
    Left = 72
    Top = 40
  end
end
