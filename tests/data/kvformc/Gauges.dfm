object Gauges: TGauges
  Caption = 'Gauges'
  ClientHeight = 60
  ClientWidth = 200
  object Gauge1: TGauge
    Left = 10
    Top = 10
    Width = 100
    Height = 20
    Percent = 40
    OnClick = GaugeClick
  end
end
