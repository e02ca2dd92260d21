-- The driver, the unit and its assignment that window_good.FP names.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe');
INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (7, 'KT100', 12);
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES (1, 7, 12, 20080101, 20081231, 0, 235959);
