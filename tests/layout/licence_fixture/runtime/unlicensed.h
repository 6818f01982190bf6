// A source that forgot its licence line.
int forgotten();
