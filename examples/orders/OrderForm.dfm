object OrderForm: TForm
  Left = 200
  Top = 120
  Width = 488
  Height = 331
  Caption = 'Orders'
  Menu = MainMenu1
  OnCreate = FormCreate
  PixelsPerInch = 96
  object OrderNoTextLabel: TLabel
    Left = 8
    Top = 56
    Width = 32
    Height = 13
    Caption = 'Order:'
  end
  object OrderNoText: TDBText
    Left = 80
    Top = 48
    Width = 60
    Height = 17
    DataField = 'OrderNo'
  end
  object NameEditLabel: TLabel
    Left = 8
    Top = 88
    Width = 51
    Height = 13
    Caption = '&Customer:'
    FocusControl = NameEdit
  end
  object CityEditLabel: TLabel
    Left = 8
    Top = 120
    Width = 22
    Height = 13
    Caption = 'C&ity:'
    FocusControl = CityEdit
  end
  object ItemEditLabel: TLabel
    Left = 8
    Top = 152
    Width = 24
    Height = 13
    Caption = 'I&tem:'
    FocusControl = ItemEdit
  end
  object QtyEditLabel: TLabel
    Left = 8
    Top = 184
    Width = 44
    Height = 13
    Caption = '&Quantity:'
    FocusControl = QtyEdit
  end
  object PriceEditLabel: TLabel
    Left = 8
    Top = 216
    Width = 28
    Height = 13
    Caption = 'P&rice:'
    FocusControl = PriceEdit
  end
  object StatusLabel: TLabel
    Left = 8
    Top = 248
    Width = 3
    Height = 13
  end
  object Preview: TkvKFMImage
    Left = 256
    Top = 8
    Width = 216
    Height = 264
    AutoFields = True
    Stretch = True
    KFM.KFMData = {}
    FillList.Strings = (
      'TLabel'
      'TkvLabel'
      'TDBText')
    LogoList.Strings = (
      'TImage'
      'TDBImage')
    PaperSize = psLetter
    Orientation = orPortrait
    NumCopies = 1
    DuplexType = dtNone
    ShadeStyle = shDefault
  end
  object Navigator: TDBNavigator
    Left = 8
    Top = 8
    Width = 240
    Height = 25
    TabOrder = 0
  end
  object NameEdit: TDBEdit
    Left = 80
    Top = 80
    Width = 160
    Height = 19
    ParentColor = False
    Cursor = crIBeam
    TabOrder = 1
    TabStop = True
    DataField = 'BillName'
  end
  object CityEdit: TDBEdit
    Left = 80
    Top = 112
    Width = 160
    Height = 19
    ParentColor = False
    Cursor = crIBeam
    TabOrder = 2
    TabStop = True
    DataField = 'BillCity'
  end
  object ItemEdit: TDBEdit
    Left = 80
    Top = 144
    Width = 160
    Height = 19
    ParentColor = False
    Cursor = crIBeam
    TabOrder = 3
    TabStop = True
    DataField = 'Item1'
  end
  object QtyEdit: TDBEdit
    Left = 80
    Top = 176
    Width = 60
    Height = 19
    ParentColor = False
    Cursor = crIBeam
    TabOrder = 4
    TabStop = True
    DataField = 'Qty1'
  end
  object PriceEdit: TkvDBSuperEdit
    Left = 80
    Top = 208
    Width = 100
    Height = 19
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlack
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentFont = False
    TabOrder = 5
    Alignment = taRightJustify
    Format = foDollar
    Value = 0.0
    MinValue = 0.0
    MaxValue = 0.0
    CustomMask = ''
    DataField = 'Price1'
  end
  object MainMenu1: TMainMenu
    Left = 440
    Top = 240
    object File1: TMenuItem
      Caption = '&File'
      object Print1: TMenuItem
        Caption = '&Print order'
        OnClick = PrintClick
      end
      object Quit1: TMenuItem
        Caption = '&Quit'
        OnClick = QuitClick
      end
    end
  end
end
