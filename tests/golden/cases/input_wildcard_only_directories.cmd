dump/wild/x.*
