-- Catalogue rows of an older database: some present with old texts, ids the
-- tool deletes, ids it must leave alone, and ids that occur twice.
INSERT INTO FormList ("Index", FormName, FormCaption) VALUES
    (3, 'frmEmployeeOld', 'Employees'),
    (5, 'frmFive', 'Five'),
    (6, 'frmSix', 'Six'),
    (7, 'frmSeven', 'Seven'),
    (8, 'frmEight', 'Eight'),
    (15, 'frmFifteen', 'Fifteen'),
    (22, 'DataBaseCompactAndRepair', 'Database Compact And Repair'),
    (27, 'frmExportOld', 'Export Data'),
    (30, 'frmThirty', 'Thirty');
INSERT INTO ReportsAvailable (ReportID, ReportFile, ReportName) VALUES
    (1, 'OldDailyTravel.rpt', 'Old Daily Travel'),
    (2, 'Employee Roster.rpt', 'Listing of Employee Information'),
    (3, 'Three.rpt', 'Three'),
    (3, 'ThreeAgain.rpt', 'Three Again'),
    (4, 'FirstFour.rpt', 'First Four'),
    (4, 'SecondFour.rpt', 'Second Four'),
    (6, 'Six.rpt', 'Six'),
    (7, 'Seven.rpt', 'Seven'),
    (105, 'Odometer.rpt', 'Odometer'),
    (150, 'OneFifty.rpt', 'One Fifty'),
    (212, 'TwoTwelve.rpt', 'Two Twelve');
