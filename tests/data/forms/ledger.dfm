object LedgerData: TLedgerData
  OldCreateOrder = False
  OnCreate = DataModuleCreate
  OnDestroy = DataModuleDestroy
  Left = 300
  Top = 160
  Height = 260
  Width = 420
  object LedgerDb: TSQLConnection
    ConnectionName = 'Ledger'
    DriverName = 'Interbase'
    LoginPrompt = False
    Params.Strings = (
      'Database=ledger.gdb'
      'User_Name=clerk'
      'Password=')
    Left = 32
    Top = 16
  end
  object EntriesQuery: TSQLQuery
    SQLConnection = LedgerDb
    Params = <
      item
        DataType = ftDate
        Name = 'FromDay'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'Account'
        ParamType = ptInput
        Value = ''
      end>
    SQL.Strings = (
      'select e.entry_no, e.booked_on, e.amount'
      'from entries e'
      
        'where e.booked_on >= :FromDay and e.account = :Account and e.sta' +
        'te <> '#39'void'#39
      'order by e.booked_on')
    Left = 120
    Top = 16
    object EntriesQueryENTRY_NO: TIntegerField
      FieldName = 'ENTRY_NO'
      Required = True
    end
    object EntriesQueryAMOUNT: TFMTBCDField
      DisplayFormat = '#,##0.00;-#,##0.00;'#39'-'#39
      FieldName = 'AMOUNT'
      Precision = 18
      Size = 2
    end
  end
  object EntriesSource: TDataSource
    DataSet = EntriesQuery
    Left = 208
    Top = 16
  end
  object RefreshTimer: TTimer
    Enabled = False
    Interval = 30000
    OnTimer = RefreshTimerTimer
    Left = 32
    Top = 80
  end
end
