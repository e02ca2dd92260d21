-- People, units and assignments the processing tests run against.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (3, 'Lee Roe'), (7, 'Kim Poe');
INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES
  (7, 'KT100', 12), (8, 'KT200', 99), (9, 'KT300', 3), (10, NULL, 3);
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES
  (1, 7, 12, 20080101, 20081231, 0, 235959),
  (2, 9, 7, 20080301, 20080331, 80000, 170000),
  (3, 9, 3, 20080301, 20080331, 80000, 170000);
INSERT INTO Monitor (MonitorID, TrackerSerialNumber, VehicleNumber, MActiveDate, MInActiveDate) VALUES
  (5, 'KT100', 7, 20080101, 0);
INSERT INTO CustomerInfo (CustomerNumber, CompanyName) VALUES (345, 'Acme');
