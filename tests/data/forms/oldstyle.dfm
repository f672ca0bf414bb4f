object Form1: TForm1
  Left = 200
  Top = 99
  Width = 435
  Height = 300
  Caption = 'Form1'
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  object Label1: TLabel
    Left = 16
    Top = 16
    Width = 113
    Height = 16
    Caption = 'Enter a number:'
  end
  object Edit1: TEdit
    Left = 144
    Top = 12
    Width = 121
    Height = 24
    TabOrder = 0
    Text = '0'
  end
  object Button1: TButton
    Left = 280
    Top = 10
    Width = 89
    Height = 33
    Caption = 'Square it'
    TabOrder = 1
    OnClick = Button1Click
  end
  object ListBox1: TListBox
    Left = 16
    Top = 56
    Width = 249
    Height = 161
    ItemHeight = 16
    Items.Strings = (
      '1'
      '4'
      '9')
    TabOrder = 2
  end
  object RadioGroup1: TRadioGroup
    Left = 280
    Top = 56
    Width = 121
    Height = 105
    Caption = 'Mode'
    ItemIndex = 0
    Items.Strings = (
      'Square'
      'Cube'
      'Root')
    TabOrder = 3
    OnClick = RadioGroup1Click
  end
  object Timer1: TTimer
    Interval = 500
    OnTimer = Timer1Timer
    Left = 368
    Top = 224
  end
end
