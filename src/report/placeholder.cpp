// The report library; its windows and logic land here.
