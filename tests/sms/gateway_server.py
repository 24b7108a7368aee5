'''A web site standing in for an SMS gateway in the tests, on loopback.

argv[1] is a JSON object of routes by path (without the query):
  {"/send": {"status": 200, "body": "Sms inviato", "headers": {"Set-Cookie": "sid=abc"}},
   "/slow": {"hang": true}}
"body" is text sent as Windows-1252, or "body_hex" bytes. An unknown path answers 404.
The first line printed is {"port": N}; then one JSON line per request received, printed before
it is answered: method, path (with query), headers, body as hex.
'''

import http.server
import json
import sys
import threading

ROUTES = json.loads(sys.argv[1])
OUTPUT = threading.Lock()


def report(record):
    # One whole line at a time: the requests are handled on threads of their own.
    with OUTPUT:
        sys.stdout.write(json.dumps(record) + '\n')
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else b''
        report({'method': self.command, 'path': self.path,
                'headers': {k.lower(): v for k, v in self.headers.items()},
                'body': body.hex()})
        route = ROUTES.get(self.path.split('?')[0], {'status': 404, 'body': 'pagina mancante'})
        if route.get('hang'):
            threading.Event().wait()
        data = bytes.fromhex(route['body_hex']) if 'body_hex' in route else \
            route.get('body', '').encode('cp1252')
        self.send_response(route.get('status', 200))
        for name, value in route.get('headers', {}).items():
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = answer
    do_POST = answer

    def log_message(self, *_args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
report({'port': server.server_address[1]})
server.serve_forever()
