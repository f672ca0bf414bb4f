object Greeter: TGreeter
  Left = 200
  Top = 120
  Caption = 'Greeter'
  ClientHeight = 180
  ClientWidth = 300
  Menu = MainMenu1
  OnCreate = FormCreate
  object NameEdit: TEdit
    Left = 8
    Top = 8
    Width = 180
    Height = 21
    OnChange = NameChanged
    OnKeyPress = NameKeyPress
  end
  object GreetButton: TButton
    Left = 196
    Top = 8
    Width = 90
    Height = 25
    Caption = '&Greet'
    OnClick = GreetClick
  end
  object Panel1: TPanel
    Left = 8
    Top = 40
    Width = 280
    Height = 100
    object Label1: TLabel
      Left = 4
      Top = 4
      Caption = 'Hello'
    end
    object ClearButton: TButton
      Left = 4
      Top = 40
      Width = 75
      Height = 25
      Caption = 'Clear'
      OnClick = GreetClick
    end
  end
  object MainMenu1: TMainMenu
    Left = 260
    Top = 150
    object File1: TMenuItem
      Caption = '&File'
      object Quit1: TMenuItem
        Caption = '&Quit'
        OnClick = QuitClick
      end
    end
  end
end
