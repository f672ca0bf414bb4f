object OneOfEach: TForm
  Left = 100
  Top = 100
  Width = 520
  Height = 380
  Caption = 'One of each'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 353
    Align = alLeft
    Caption = 'Side'
    TabOrder = 0
  end
  object Splitter1: TSplitter
    Left = 120
    Top = 0
    Width = 4
    Height = 353
    Beveled = True
    MinSize = 50
    ResizeStyle = rsUpdate
  end
  object Shape1: TShape
    Left = 136
    Top = 8
    Width = 57
    Height = 41
    Brush.Color = clAqua
    Pen.Width = 2
    Shape = stEllipse
  end
  object CheckListBox1: TCheckListBox
    Left = 136
    Top = 56
    Width = 121
    Height = 65
    AllowGrayed = True
    ItemHeight = 13
    Items.Strings = (
      'First'
      'Second'
      'Third')
    TabOrder = 1
  end
  object StaticText1: TStaticText
    Left = 272
    Top = 8
    Width = 65
    Height = 17
    BorderStyle = sbsSingle
    Caption = 'Static &one'
    FocusControl = LabeledEdit1
    TabOrder = 2
  end
  object LabeledEdit1: TLabeledEdit
    Left = 272
    Top = 56
    Width = 121
    Height = 21
    EditLabel.Width = 48
    EditLabel.Height = 13
    EditLabel.Caption = 'Surname'
    TabOrder = 3
  end
  object ApplicationEvents1: TApplicationEvents
    Left = 136
    Top = 136
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 100
    Left = 168
    Top = 136
  end
  object OpenDialog1: TOpenDialog
    Left = 200
    Top = 136
  end
  object SaveDialog1: TSaveDialog
    Left = 232
    Top = 136
  end
  object FontDialog1: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    Left = 264
    Top = 136
  end
  object ColorDialog1: TColorDialog
    Left = 296
    Top = 136
  end
  object PrintDialog1: TPrintDialog
    Copies = 2
    MaxPage = 10
    Left = 328
    Top = 136
  end
  object PrinterSetupDialog1: TPrinterSetupDialog
    Left = 360
    Top = 136
  end
  object FindDialog1: TFindDialog
    Left = 392
    Top = 136
  end
  object ReplaceDialog1: TReplaceDialog
    Left = 424
    Top = 136
  end
end
