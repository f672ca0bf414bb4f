object AddressForm: TAddressForm
  Left = 100
  Top = 100
  Caption = 'Addresses'
  ClientHeight = 240
  ClientWidth = 360
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  inline HomeFrame: TAddressFrame
    Left = 8
    Top = 8
    Width = 340
    Height = 100
    TabOrder = 0
    inherited StreetEdit: TEdit
      Text = 'Main street 1'
    end
    inherited CityEdit: TEdit
      Text = 'Springfield'
    end
  end
  inline WorkFrame: TAddressFrame
    Left = 8
    Top = 120
    Width = 340
    Height = 100
    TabOrder = 1
    inherited StreetEdit: TEdit
      Text = 'Harbour road 9'
    end
    inherited CityEdit: TEdit
      Left = 120
      Text = 'Shelbyville'
    end
  end
end
