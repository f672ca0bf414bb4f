object Hello: TForm
  Left = 200
  Top = 120
  Width = 328
  Height = 291
  Caption = 'Hello'
  Menu = MainMenu1
  OnCreate = FormCreate
  PixelsPerInch = 96
  object NameLabel: TLabel
    Left = 8
    Top = 16
    Width = 32
    Height = 13
    Caption = '&Name:'
    FocusControl = NameEdit
  end
  object AmountLabel: TLabel
    Left = 8
    Top = 48
    Width = 40
    Height = 13
    Caption = '&Amount:'
    FocusControl = AmountEdit
  end
  object NameEdit: TEdit
    Left = 64
    Top = 8
    Width = 160
    Height = 19
    TabOrder = 0
    OnChange = NameEditChange
  end
  object AmountEdit: TkvSuperEdit
    Left = 64
    Top = 40
    Width = 160
    Height = 19
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlack
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentFont = False
    TabOrder = 1
    Alignment = taRightJustify
    Format = foDollar
    Value = 12.5
    MinValue = 0.0
    MaxValue = 0.0
    CustomMask = ''
    Text = '$12.50'
  end
  object AddButton: TButton
    Left = 232
    Top = 8
    Width = 75
    Height = 25
    OnClick = AddClick
    TabOrder = 2
    Caption = '&Add'
    Default = True
  end
  object NamesList: TListBox
    Left = 8
    Top = 72
    Width = 304
    Height = 160
    TabOrder = 3
    ItemHeight = 13
  end
  object MainMenu1: TMainMenu
    Left = 280
    Top = 200
    object File1: TMenuItem
      Caption = '&File'
      object Clear1: TMenuItem
        Caption = '&Clear'
        OnClick = ClearClick
      end
      object Quit1: TMenuItem
        Caption = '&Quit'
        OnClick = QuitClick
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object About1: TMenuItem
        Caption = '&About...'
        OnClick = AboutClick
      end
    end
  end
end
