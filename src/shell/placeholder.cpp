// The shell library; its windows and logic land here.
