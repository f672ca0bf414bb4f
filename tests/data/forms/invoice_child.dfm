inherited InvoiceForm: TInvoiceForm
  Left = 240
  Caption = 'Invoice'
  ClientHeight = 380
  OldCreateOrder = True
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object TopSplitter: TSplitter [0]
    Left = 0
    Top = 41
    Width = 520
    Height = 3
    Cursor = crVSplit
    Align = alTop
    OnMoved = TopSplitterMoved
  end
  inherited HeaderPanel: TPanel
    Width = 520
    ExplicitWidth = 520
    inherited TitleLabel: TLabel
      Caption = 'Invoice no. '#8470
    end
    object DueLabel: TLabel [1]
      Left = 300
      Top = 12
      Width = 60
      Height = 13
      Caption = 'Due:'
    end
  end
  inherited ButtonsPanel: TPanel
    Top = 339
    Width = 520
    inherited OkButton: TButton
      Left = 352
      OnClick = OkButtonClick
    end
  end
  object LinesGrid: TStringGrid [3]
    Left = 0
    Top = 44
    Width = 520
    Height = 295
    Align = alClient
    ColCount = 4
    DefaultRowHeight = 18
    FixedCols = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]
    TabOrder = 2
    ColWidths = (
      64
      220
      80
      120)
  end
end
