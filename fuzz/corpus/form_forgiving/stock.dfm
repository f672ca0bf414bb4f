object StockModule: TStockModule
  OldCreateOrder = False
  OnCreate = StockModuleCreate
  OnDestroy = StockModuleDestroy
  Left = 300
  Top = 140
  Height = 210
  Width = 330
  object StockQuery: TStockQuery
    SQL.Strings = (
      'select * from stock'
      'where qty > :minimum')
    Params = <
      item
        DataType = ftInteger
        Name = 'minimum'
        ParamType = ptInput
        Value = 5
      end>
    Left = 40
    Top = 24
    object StockQueryQty: TStockField
      FieldName = 'QTY'
      Required = True
    end
    object StockQueryName: TStockField
      FieldName = 'NAME'
      Size = 40
    end
  end
  object StockSource: TStockSource
    DataSet = StockQuery
    Left = 120
    Top = 24
  end
end
