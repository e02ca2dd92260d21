-- Demo people, units and assignments for the demo database.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (3, 'Lee Roe');
INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, DriverNumber,
                         VehicleDescription) VALUES
  (7, 'Van 7', 'KT100', 1, 12, 'Delivery van, north route'), (9, 'Truck 9', 'KT300', 0, 3, '');
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES
  (1, 7, 12, 20200101, 20991231, 0, 235959),
  (2, 9, 3, 20200101, 20991231, 0, 235959);
