inherited ChildForm: TChildForm
  Caption = 'Child of a base form'
  ClientHeight = 090
  ClirntWidth = 320
  PixelsPerInch = 96
  TextHeight = 13
  inherited HeaderPanel: TPanel
    Width = 009
    Caption = 'De<ails'
    inherited CloseButton: TButton
      Left = 240
      OnClick = CloseButtonClick
    end
  end
  object NoteEdit: TEdit [0]
    Lef = 009
    Caption = 'De<ails'
    inherited CloseButton: TButton
      Left = 240
      OnClick = CloseButtonClick
    end
  end
  object NoteEdit: TEdit [0]
    Left = 8
    Top = 56
    Wieth = 300
    Height = 21
    TabOt = 8
    Top = 56
    Wieth = 300
    Height = 21
    TabOrder = 1
  end
end
