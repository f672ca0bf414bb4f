object ReportsForm: TReportsForm
  Left = 190
  Top = 96
  Width = 640
  Height = 480
  Caption = 'Monthly reports'
  Color = clBtnFace
  Constraints.MinHeight = 320
  Constraints.MinWidth = 480
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Menu = MainMenu
  OldCreateOrder = False
  Position = poScreenCenter
  ShowHint = True
  OnActivate = FormActivate
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnResize = FormResize
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 632
    Height = 407
    ActivePage = SummarySheet
    Align = alClient
    TabOrder = 0
    OnChange = PagesChange
    object SummarySheet: TTabSheet
      Caption = '&Summary'
      object OuterPanel: TPanel
        Left = 0
        Top = 0
        Width = 624
        Height = 379
        Align = alClient
        BevelOuter = bvNone
        Caption = ''
        TabOrder = 0
        object FilterBox: TGroupBox
          Left = 8
          Top = 8
          Width = 608
          Height = 89
          Anchors = [akLeft, akTop, akRight]
          Caption = ' Filter '
          TabOrder = 0
          DesignSize = (
            608
            89)
          object InnerPanel: TPanel
            Left = 8
            Top = 16
            Width = 592
            Height = 65
            Anchors = [akLeft, akTop, akRight]
            BevelOuter = bvLowered
            TabOrder = 0
            object FromLabel: TLabel
              Left = 8
              Top = 10
              Width = 28
              Height = 13
              Caption = 'From:'
            end
            object FromEdit: TEdit
              Left = 48
              Top = 6
              Width = 89
              Height = 21
              Hint = 'First day of the period'#13#10'(inclusive)'
              TabOrder = 0
              Text = ''
              OnChange = FilterChanged
              OnEnter = EditEnter
              OnExit = EditExit
              OnKeyPress = DateKeyPress
            end
            object KindCombo: TComboBox
              Left = 152
              Top = 6
              Width = 145
              Height = 21
              Style = csDropDownList
              ItemHeight = 13
              ItemIndex = 1
              TabOrder = 1
              Text = 'Sales'
              OnChange = FilterChanged
              OnDropDown = KindComboDropDown
              Items.Strings = (
                ''
                'Sales'
                'Returns'
                'Stock '#39'as counted'#39)
            end
            object OnlyOpenCheck: TCheckBox
              Left = 312
              Top = 8
              Width = 129
              Height = 17
              Caption = 'Only open &items'
              Checked = True
              State = cbChecked
              TabOrder = 2
              OnClick = FilterChanged
            end
          end
        end
        object ReportList: TListView
          Left = 8
          Top = 104
          Width = 608
          Height = 267
          Anchors = [akLeft, akTop, akRight, akBottom]
          Columns = <
            item
              Caption = 'Report'
              Width = 220
            end
            item
              Alignment = taRightJustify
              Caption = 'Amount'
              Width = 90
            end
            item
              Caption = ''
              Width = -2
              WidthType = (
                -2)
            end>
          GridLines = True
          HideSelection = False
          ReadOnly = True
          RowSelect = True
          TabOrder = 1
          ViewStyle = vsReport
          OnColumnClick = ReportListColumnClick
          OnDblClick = ReportListDblClick
          OnSelectItem = ReportListSelectItem
        end
      end
    end
    object NotesSheet: TTabSheet
      Caption = '&Notes'
      ImageIndex = 1
      object NotesMemo: TMemo
        Left = 0
        Top = 0
        Width = 624
        Height = 379
        Align = alClient
        Lines.Strings = (
          'Totals are in the currency of the branch.'
          ''
          
            'A very long line that the designer broke in two because it went ' +
            'past the margin, with an '#39'apostrophe'#39' and a tab'#9'inside.'
          'Last line')
        ScrollBars = ssVertical
        TabOrder = 0
        WantTabs = True
      end
    end
  end
  object Status: TStatusBar
    Left = 0
    Top = 407
    Width = 632
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 200
      end
      item
        Alignment = taCenter
        Width = 120
      end
      item
        Style = psOwnerDraw
        Width = 50
      end>
    OnDrawPanel = StatusDrawPanel
  end
  object MainMenu: TMainMenu
    Left = 552
    Top = 32
    object FileMenu: TMenuItem
      Caption = '&File'
      object PrintItem: TMenuItem
        Caption = '&Print...'
        ShortCut = 16464
        OnClick = PrintItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        ShortCut = 32883
        OnClick = ExitItemClick
      end
    end
  end
end
