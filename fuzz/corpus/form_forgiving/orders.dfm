object OrderForm: TOrderForm
  Left = 212
  Top = 118
  BorderStyle = bsDialog
  Caption = 'Order entry'
  ClientHeight = 260
  ClientWidth = 420
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poNearPointer
  OnCreate = FormCreate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object CustomerLabel: TLabel
    Left = 8
    Top = 12
    Width = 47
    Height = 13
    Caption = '&Customer:'
    FocusControl = CustomerEdit
    GlowSize = 3
  end
  object CustomerEdit: TEdit
    Left = 72
    Top = 8
    Width = 161
    Height = 21
    TabOrder = 0
    Text = 'Alfred'
    OnChange = CustomerEditChange
    OnKeyPress = CustomerEditKeyPress
  end
  object RushCheck: TCheckBox
    Left = 248
    Top = 10
    Width = 97
    Height = 17
    Caption = 'Rush order'
    TabOrder = 1
    WordWrapMode = wwmSmart
  end
  object SalesChart: TSalesChart
    Left = 8
    Top = 40
    Width = 300
    Height = 160
    Legend.Visible = False
    Legend.Font.Style = [fsBold]
    Series = <
      item
        Title = 'North'
        Values = (
          12
          19
          7)
      end
      item
        Title = 'South'
        Color = clRed
      end>
    BackImage.Data = {
      07544269746D617036000000424D360000000000000036000000280000000100
      0000010000000100180000000000000000000000000000000000000000000000
      0000FF00FF00}
    TabOrder = 2
    OnDrawBar = SalesChartDrawBar
    object ChartTitle: TLabel
      Left = 4
      Top = 4
      Width = 60
      Height = 13
      Caption = 'Quarter'
    end
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 219
    Width = 420
    Height = 41
    Align = alBottom
    BevelOuter = bvEtched
    TabOrder = 3
    object OkButton: TButton
      Left = 256
      Top = 8
      Width = 75
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 0
      OnClick = OkButtonClick
    end
    object CancelButton: TButton
      Left = 336
      Top = 8
      Width = 75
      Height = 25
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 1
    end
  end
  object ReportLink: TReportLink
    Printer = 'Office'
    Copies = 2
    Left = 360
    Top = 48
    object HeaderBand: TReportBand
      Height = 1.5
      Kind = rbHeader
    end
    object DetailBand: TReportBand
      Kind = rbDetail
    end
  end
  object RefreshTimer: TRefreshTimer
    Interval = 30000
    OnTimer = RefreshTimerTimer
    Left = 392
    Top = 48
  end
end
