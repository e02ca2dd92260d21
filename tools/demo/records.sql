-- Demo people, units and assignments for the demo database.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (3, 'Lee Roe');
INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, DriverNumber,
                         VehicleDescription) VALUES
  (7, 'Van 7', 'KT100', 1, 12, 'Delivery van, north route'), (9, 'Truck 9', 'KT300', 0, 3, '');
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES
  (1, 7, 12, 20200101, 20991231, 0, 235959),
  (2, 9, 3, 20200101, 20991231, 0, 235959);
-- Six Alderbrook pinpoints (Field2: target-area step); the warehouse has no
-- coordinates yet, the depot lies beside a stop of the demo van's track.
INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Longitude, Latitude,
                             IsMarked, Field2) VALUES
  (1, 'Alderbrook Town Hall', '1 Church Street', 'Alderbrook', 'IL', '62999', -89.4975, 38.5008, 1, '2'),
  (2, 'Main Street Bakery', '101 Main Street', 'Alderbrook', 'IL', '62999', -89.5040, 38.5003, 1, '1'),
  (3, 'Oak Street Garage', '12 Oak Street', 'Alderbrook', 'IL', '62999', -89.5010, 38.5030, 1, '3'),
  (4, 'Wexmoor County Office', '40 Elm Street', 'Alderbrook', 'IL', '62999', -89.5060, 38.4960, 1, '4'),
  (5, 'North Route Depot', '900 North Road', 'Alderbrook', 'IL', '62999', -89.5295, 38.5100, 1, '11'),
  (6, 'Elm Street Warehouse', '75 Elm Street', 'Alderbrook', 'IL', '62999', 0, 0, 0, '0');
