object OrdersData: TDataModule
  OldCreateOrder = False
  OnCreate = DataModuleCreate
  Height = 150
  Width = 215
  object Database: TSQLiteDatabase
    FileName = 'orders.db'
    JournalMode = ''
    Left = 24
    Top = 16
  end
  object OrdersTable: TSQLiteTable
    Database = Database
    TableName = 'orders'
    Left = 96
    Top = 16
  end
  object OrdersSource: TDataSource
    DataSet = OrdersTable
    Left = 160
    Top = 16
  end
end
