// The sales library; its windows and logic land here.
