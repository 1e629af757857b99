dump/wild
