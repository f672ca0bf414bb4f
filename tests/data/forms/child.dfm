inherited ChildForm: TChildForm
  Caption = 'Child of a base form'
  ClientHeight = 180
  ClientWidth = 320
  PixelsPerInch = 96
  TextHeight = 13
  inherited HeaderPanel: TPanel
    Width = 320
    Caption = 'Details'
    inherited CloseButton: TButton
      Left = 240
      OnClick = CloseButtonClick
    end
  end
  object NoteEdit: TEdit [1]
    Left = 8
    Top = 56
    Width = 300
    Height = 21
    TabOrder = 1
  end
end
