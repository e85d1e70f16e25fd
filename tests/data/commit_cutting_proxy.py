#!/usr/bin/env python3
"""A TCP proxy on loopback in front of a PostgreSQL server's local socket that, once armed, passes the
next COMMIT a client sends on to the server and then cuts that connection before the server's answer
comes back: a commit the server keeps while the client never hears of it.

    commit_cutting_proxy.py UNIX_SOCKET

Prints the port it listens on, then serves until stopped; a line "arm" on its standard input arms it,
answered by "armed".
"""
import asyncio
import sys

armed = {"now": False}


async def serve(client_reader, client_writer):
    server_reader, server_writer = await asyncio.open_unix_connection(sys.argv[1])
    cutting = {"now": False}

    async def upstream():
        try:
            while data := await client_reader.read(65536):
                if armed["now"] and data.startswith(b"Q") and b"COMMIT\x00" in data:
                    armed["now"] = False
                    cutting["now"] = True  # the answer is not passed back
                    server_writer.write(data)
                    await server_writer.drain()
                    await asyncio.sleep(0.5)  # the server commits
                    client_writer.transport.abort()
                    server_writer.close()
                    return
                server_writer.write(data)
                await server_writer.drain()
        except ConnectionError:
            pass
        server_writer.close()

    async def downstream():
        try:
            while data := await server_reader.read(65536):
                if cutting["now"]:
                    continue
                client_writer.write(data)
                await client_writer.drain()
        except ConnectionError:
            pass
        client_writer.close()

    await asyncio.gather(upstream(), downstream(), return_exceptions=True)


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    loop = asyncio.get_running_loop()

    def arm():
        line = sys.stdin.readline()
        if not line:
            loop.remove_reader(sys.stdin)
        elif line.strip() == "arm":
            armed["now"] = True
            print("armed", flush=True)

    loop.add_reader(sys.stdin, arm)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
