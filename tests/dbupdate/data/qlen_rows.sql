-- A database of the QLEN kind: reports 1 and 2 present, one other report.
INSERT INTO ReportsAvailable (ReportID, ReportFile, ReportName) VALUES
    (1, 'Old1.rpt', 'Old One'),
    (2, 'Old2.rpt', 'Old Two'),
    (4, 'Four.rpt', 'Four');
