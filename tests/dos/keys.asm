; SPDX-License-Identifier: MIT
; keys.asm: KEYS.COM, for the tests of the resident drivers. Each byte of
; standard input is typed as a key: put into the BIOS keyboard buffer with
; interrupt 16h function 05h and read back with function 00h, which a
; resident driver hooks. The characters read go to standard output, so the
; output is the input as the keyboard chain translates it.
;
; The scan code is 0, as a key entered with Alt and the keypad has it: with
; a scan code the BIOS takes the characters E0h and F0h for the markers of
; extended keys and changes them.
;
;       nasm -f bin -o KEYS.COM keys.asm

        cpu     8086
        org     100h

BUFFER_SIZE equ 256

; bx  a handle;  cx  bytes left in the block;  si  the byte being typed
read:   mov     ah, 3Fh                 ; read from a handle
        xor     bx, bx                  ; 0: standard input
        mov     cx, BUFFER_SIZE
        mov     dx, buffer
        int     21h                     ; ax = bytes read
        jc      done
        test    ax, ax
        jz      done                    ; end of input
        push    ax                      ; the count, for the write
        mov     si, dx
        mov     dx, ax                  ; dx counts, cx carries the key
type:   mov     ch, 0                   ; scan code 0
        mov     cl, [si]                ; the character
        mov     ah, 05h                 ; store a key in the keyboard buffer
        int     16h                     ; al = 0, or 1 when the buffer is full
        test    al, al
        jnz     fail
        mov     ah, 00h                 ; read a key: al = character
        int     16h
        mov     [si], al
        inc     si
        dec     dx
        jnz     type
        pop     cx                      ; write as many bytes as were read
        mov     ah, 40h                 ; write to a handle
        mov     bx, 1                   ; 1: standard output
        mov     dx, buffer
        int     21h
        jmp     read

fail:   mov     ax, 4C01h               ; exit code 1: the buffer was full
        int     21h
done:   mov     ax, 4C00h
        int     21h

buffer:                                 ; behind the code, in the program's segment
