object Store: TStore
  OldCreateOrder = False
  OnCreate = StoreCreate
  Left = 300
  Top = 200
  Height = 150
  Width = 215
  object Source1: TDataSource
    OnStateChange = SourceStateChange
    Left = 24
    Top = 16
  end
end
