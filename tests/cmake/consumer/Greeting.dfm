object Greeting: TGreeting
  Caption = 'Greeting'
  ClientHeight = 60
  ClientWidth = 200
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Hi'
    OnClick = Button1Click
  end
end
