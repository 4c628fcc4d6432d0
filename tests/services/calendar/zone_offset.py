#!/usr/bin/python3
"""The offset from UTC, in seconds, that python-icalendar reads for each event's start through
the definition of its zone in the same calendar (not through its own zone database): what a
program that trusts the published VTIMEZONE shows. Reads the calendar on standard input; one
line per event."""
import sys

import icalendar

calendar = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
zones = {str(z['TZID']): z.to_tz() for z in calendar.walk('VTIMEZONE')}
for event in calendar.walk('VEVENT'):
    start = event['DTSTART']
    naive = start.dt.replace(tzinfo=None)
    zone = zones[str(start.params['TZID'])]
    # A time the clock skips reads with the offset of before (RFC 5545), as is_dst=False gives.
    print(int(zone.localize(naive, is_dst=False).utcoffset().total_seconds()))
